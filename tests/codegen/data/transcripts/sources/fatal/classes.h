//Project
#import <Foundation/Foundation.h>
#import <Missing/Missing.h>
// The unfound import above is fatal, so compilation stops before this.
@interface Project : NSObject{
}
-(void) start;
@end
