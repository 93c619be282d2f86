#import "classes.h"
@implementation Project
-(id) automatic_setupObjects{
return self;
}
@end
@implementation Project_Base
@synthesize count;
-(id) automatic_setupObjects{
printf("Base setup ran\n");
count = 41;
return self;
}
@end
@implementation Project_Special
-(id) automatic_setupObjects{
[super automatic_setupObjects];
printf("Special setup ran\n");
return self;
}
-(void) greet{
@GREET@
}
@end
