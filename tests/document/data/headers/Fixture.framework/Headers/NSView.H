#import <Foundation/NSObject.h>

@class NSString;
@protocol NSCoding;

@interface NSView : NSResponder <NSAnimatablePropertyContainer>
{
  id _window;
}
@property (assign) id window;
@interface NotADeclaration : Hidden
- (void) display;
@end

@interface NSObject <NSObject>
@end

@Interface NSView (NSKeyboardUI)
- (void) keyDown;
@end
@interface NSView(NSClipViewSuperview)
@end
  @interface Indented : NSObject
@end
