/*
 * Declares five Objective-C classes: a root object pointing to a window, a window class with its
 * button, and two further levels of subclass below that window class. Each class suffixes its
 * loaded flags with its own name, because a subclass cannot redeclare an instance variable it
 * inherits. The forward declarations come first because Project and Project_UI_MainWindow point to
 * classes whose interfaces follow later.
 */
#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
@class Project;
@class Project_UI_MainWindow;
@class Project_UI_MainWindow_okButton;
@class Project_Special;
@class Project_window;
//
@interface Project : NSObject{
BOOL automatic_setupObjects_loaded_forProject;
BOOL automatic_assignIvarValues_loaded_forProject;
Project_window* window;
}
- (id) automatic_assignIvarValues;
- (id) automatic_setupObjects;
@property (assign) Project_window*  window;
@end
//NSObject.NSResponder.NSWindow
@interface Project_UI_MainWindow : NSWindow{
BOOL automatic_setupObjects_loaded_forProject_UI_MainWindow;
BOOL automatic_assignIvarValues_loaded_forProject_UI_MainWindow;
int count;
NSString *caption;
Project_UI_MainWindow_okButton* okButton;
}
- (id) automatic_assignIvarValues;
- (id) automatic_setupObjects;
- (BOOL)raiseEvent_closed_Project_UI_MainWindow:(NSString *)reason ;
- (BOOL)handleEvent_closed_Project_UI_MainWindow:(NSString *)reason ;
- (int)countUp:(int )amount ;
@property (assign) int  count;
@property (assign) NSString * caption;
@property (assign) Project_UI_MainWindow_okButton*  okButton;
@end
//NSObject.NSResponder.NSView.NSButton
@interface Project_UI_MainWindow_okButton : NSButton{
Project_UI_MainWindow* containerObject;
BOOL automatic_setupObjects_loaded_forProject_UI_MainWindow_okButton;
BOOL automatic_assignIvarValues_loaded_forProject_UI_MainWindow_okButton;
}
- (id) automatic_assignIvarValues;
- (id) automatic_setupObjects;
- (void)pressed;
// This pointer back to the window is assign, so it takes no ownership; retaining links in both
// directions would form a cycle.
@property (assign) Project_UI_MainWindow* containerObject;
@end
//
@interface Project_Special : Project_UI_MainWindow{
BOOL automatic_setupObjects_loaded_forProject_Special;
BOOL automatic_assignIvarValues_loaded_forProject_Special;
}
- (id) automatic_assignIvarValues;
- (id) automatic_setupObjects;
- (BOOL)handleEvent_closed_Project_UI_MainWindow:(NSString *)reason ;
// The handler above keeps the superclass's name in its selector, which is what makes it override
// the inherited one.
@end
//
@interface Project_window : Project_Special{
Project* containerObject;
BOOL automatic_setupObjects_loaded_forProject_window;
BOOL automatic_assignIvarValues_loaded_forProject_window;
}
- (id) automatic_assignIvarValues;
- (id) automatic_setupObjects;
@property (assign) Project* containerObject;
@end
