#import <Cocoa/Cocoa.h>

int main(void)
{
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    printf("%s\n", [NSStringFromClass([NSWindow class]) UTF8String]);
    [pool release];
    return 0;
}
