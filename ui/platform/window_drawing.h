#pragma once

// Drawing a window that was just shown while the main thread keeps working. A window
// system puts a new window on the screen and asks for its drawing only through the event
// loop; a handler that holds the loop (start-up behind its splash) would leave the window
// blank until it returns.

class QWidget;

namespace vorn {

// Lets the event loop run, without user input, until window (shown) is on the screen
// and drawn, for at most half a second; a window the screen did not take in that time
// is drawn into its backing store. Timers and animations get no turn once it is drawn.
void drawOnScreenNow(QWidget& window);

}  // namespace vorn
