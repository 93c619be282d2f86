//Project
#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
// A declaration is enough to compile a call; linking needs a definition.
extern void vorn_missing_function(void);
@interface Project : NSObject{
}
-(void) start;
@end
