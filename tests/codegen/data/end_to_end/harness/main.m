// A main.m for tests: sets the project object up as the real one does, prints what
// the setup left behind and what the bundle's Info.plist says, and exits instead of
// running the event loop.
#import <AppKit/AppKit.h>
#import "classes.h"
#include <stdio.h>
int main(int argc, const char *argv[]){
NSAutoreleasePool *pool = [NSAutoreleasePool new];
[NSApplication sharedApplication];
id project = [NSClassFromString(@"Project") new];
[project performSelector:@selector(automatic_assignIvarValues)];
[project performSelector:@selector(automatic_setupObjects)];
id item = [project performSelector:@selector(item)];
printf("item level %d depth %d\n", [item level], [item depth]);
NSString *identifier = [[NSBundle mainBundle] objectForInfoDictionaryKey:@"CFBundleIdentifier"];
printf("Info.plist identifier: %s\n", identifier ? [identifier UTF8String] : "(none)");
fflush(stdout);
[pool release];
return 0;
}
