#import <AppKit/AppKit.h>
#import "classes.h"
int main(int argc, const char *argv[]){
NSAutoreleasePool *pool = [NSAutoreleasePool new];
[[Project new] start];
[pool release];
return 0;
}
