// A main.m for the results view's tests: the product starts as a real application does,
// runs a generated method and says what it left, and runs the event loop until it is ended.

#import <AppKit/AppKit.h>
#import "classes.h"
#include <stdio.h>

int main(int argc, const char *argv[])
{
    NSAutoreleasePool *pool = [NSAutoreleasePool new];
    [NSApplication sharedApplication];
    Project_Greeter *greeter = [NSClassFromString(@"Project_Greeter") new];
    [greeter automatic_assignIvarValues];
    [greeter lower];
    printf("product running: level %d\n", [greeter level]);
    fflush(stdout);
    [NSApp run];
    [pool release];
    return 0;
}
