#import <Foundation/Foundation.h>

@interface Greeter : NSObject
{
    NSString *name;
}
- (id) initWithName: (NSString *) aName;
- (NSString *) greeting;
@end

@implementation Greeter
- (id) initWithName: (NSString *) aName
{
    if ((self = [super init]) != nil) name = [aName copy];
    return self;
}
- (NSString *) greeting
{
    return [NSString stringWithFormat: @"Hello, %@! %d", name, 6 * 7];
}
@end

int main(int argc, char **argv)
{
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    Greeter *greeter = [[Greeter alloc] initWithName: @"Vorn"];
    printf("%s\n", [[greeter greeting] UTF8String]);
    NSLog(@"logged by %@", NSStringFromClass([greeter class]));
    [pool release];
    return 0;
}
