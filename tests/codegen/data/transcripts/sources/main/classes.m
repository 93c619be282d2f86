#import "classes.h"
@implementation Project
-(void) start{
NSLog(@"start");
}
@end
