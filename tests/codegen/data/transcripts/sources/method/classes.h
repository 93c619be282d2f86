//Project
#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
@class Project;
@class Project_Window;
//
@interface Project : NSObject{
}
-(void) start;
@end
//NSObject.NSResponder.NSWindow
@interface Project_Window : NSWindow{
NSButton * okButton;
int  count;
}
// Messages to okButton are checked against NSButton, whose interface has no -setContainerObject:,
// as the method transcripts warn.
@property (assign) int  count;
-(void) closeNow;
-(int) total:(int )a ;
@end
