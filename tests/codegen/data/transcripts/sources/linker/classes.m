#import "classes.h"
@implementation Project
-(void) start{
vorn_missing_function();
}
@end
