//Project
#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
// The decoder test expects the main transcripts' errors on the target, not here.
@interface Project : NSObject{
}
-(void) start;
@end
