#import "classes.h"
@implementation Project
-(void) start{
NSLog(@"start");
}
@end
@implementation Project_Window
@synthesize count;
-(void) closeNow{
[okButton setContainerObject:self];
count = undefinedThing + 1;
}
-(int) total:(int )a {
return a + missingValue;
}
@end
