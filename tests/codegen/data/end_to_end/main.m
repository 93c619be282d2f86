#import <AppKit/AppKit.h>
#import "classes.h"
int main(int argc, const char *argv[]){
NSAutoreleasePool *pool = [NSAutoreleasePool new];
Project_Special *special = [[Project_Special new] automatic_setupObjects];
[special greet];
NSString *identifier = [[NSBundle mainBundle] objectForInfoDictionaryKey:@"CFBundleIdentifier"];
printf("Info.plist identifier: %s\n", identifier ? [identifier UTF8String] : "(none)");
fflush(stdout);
[pool release];
return 0;
}
