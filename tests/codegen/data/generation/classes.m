#import "classes.h"
@implementation Project
-(id) automatic_assignIvarValues {
if (automatic_assignIvarValues_loaded_forProject){return self;};
automatic_assignIvarValues_loaded_forProject=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {
[super performSelector:@selector(automatic_assignIvarValues)];
};
};
return self;}
-(id) automatic_setupObjects {
NSInvocation* preform_automatic_setupObjects_invocation;
NSInvocation* preform_automatic_assignIvarValues_invocation;
if (automatic_setupObjects_loaded_forProject){return self;};
automatic_setupObjects_loaded_forProject=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_setupObjects)]) {
[super performSelector:@selector(automatic_setupObjects)];};};preform_automatic_setupObjects_invocation=[NSInvocation new];
[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];
preform_automatic_assignIvarValues_invocation=[NSInvocation new];
[preform_automatic_assignIvarValues_invocation setSelector:@selector(automatic_assignIvarValues)];
window=[Project_window new];
[window setContainerObject: self];
if ([window respondsToSelector: @selector(automatic_assignIvarValues)]) {
[window performSelector:@selector(automatic_assignIvarValues)];
};
if ([window respondsToSelector: @selector(automatic_setupObjects)]) {
[window performSelector:@selector(automatic_setupObjects)];};
return self;
}
@synthesize window;
@end
@implementation Project_UI_MainWindow
-(id) automatic_assignIvarValues {
if (automatic_assignIvarValues_loaded_forProject_UI_MainWindow){return self;};
automatic_assignIvarValues_loaded_forProject_UI_MainWindow=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {
[super performSelector:@selector(automatic_assignIvarValues)];
};
};
self.count=3;
return self;}
-(id) automatic_setupObjects {
NSInvocation* preform_automatic_setupObjects_invocation;
NSInvocation* preform_automatic_assignIvarValues_invocation;
if (automatic_setupObjects_loaded_forProject_UI_MainWindow){return self;};
automatic_setupObjects_loaded_forProject_UI_MainWindow=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_setupObjects)]) {
[super performSelector:@selector(automatic_setupObjects)];};};preform_automatic_setupObjects_invocation=[NSInvocation new];
[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];
preform_automatic_assignIvarValues_invocation=[NSInvocation new];
[preform_automatic_assignIvarValues_invocation setSelector:@selector(automatic_assignIvarValues)];
[self setTitle:@"Hello"];
okButton=[Project_UI_MainWindow_okButton new];
[okButton setContainerObject: self];
if ([okButton respondsToSelector: @selector(automatic_assignIvarValues)]) {
[okButton performSelector:@selector(automatic_assignIvarValues)];
};
if ([okButton respondsToSelector: @selector(automatic_setupObjects)]) {
[okButton performSelector:@selector(automatic_setupObjects)];};
[self setContentView:okButton];
return self;
}
- (BOOL)raiseEvent_closed_Project_UI_MainWindow:(NSString *)reason {
#pragma GCC diagnostic ignored "-Wundeclared-selector"
return [self handleEvent_closed_Project_UI_MainWindow:reason ];
#pragma GCC diagnostic warning "-Wundeclared-selector"
}
- (BOOL)handleEvent_closed_Project_UI_MainWindow:(NSString *)reason {
static BOOL noHandlerResult;
return noHandlerResult;
}
- (int)countUp:(int )amount {
count=count+amount;
return count;
}
@synthesize count;
@synthesize caption;
@synthesize okButton;
@end
@implementation Project_UI_MainWindow_okButton
-(id) automatic_assignIvarValues {
if (automatic_assignIvarValues_loaded_forProject_UI_MainWindow_okButton){return self;};
automatic_assignIvarValues_loaded_forProject_UI_MainWindow_okButton=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {
[super performSelector:@selector(automatic_assignIvarValues)];
};
};
return self;}
-(id) automatic_setupObjects {
NSInvocation* preform_automatic_setupObjects_invocation;
NSInvocation* preform_automatic_assignIvarValues_invocation;
if (automatic_setupObjects_loaded_forProject_UI_MainWindow_okButton){return self;};
automatic_setupObjects_loaded_forProject_UI_MainWindow_okButton=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_setupObjects)]) {
[super performSelector:@selector(automatic_setupObjects)];};};preform_automatic_setupObjects_invocation=[NSInvocation new];
[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];
preform_automatic_assignIvarValues_invocation=[NSInvocation new];
[preform_automatic_assignIvarValues_invocation setSelector:@selector(automatic_assignIvarValues)];
[self setTitle:@"OK"];
[self setAction: @selector(pressed)];
[self setTarget: self];
return self;
}
- (void)pressed{
[self setState:1 ];
}
@synthesize containerObject;
@end
@implementation Project_Special
-(id) automatic_assignIvarValues {
if (automatic_assignIvarValues_loaded_forProject_Special){return self;};
automatic_assignIvarValues_loaded_forProject_Special=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {
[super automatic_assignIvarValues];
};
};
return self;}
-(id) automatic_setupObjects {
NSInvocation* preform_automatic_setupObjects_invocation;
NSInvocation* preform_automatic_assignIvarValues_invocation;
if (automatic_setupObjects_loaded_forProject_Special){return self;};
automatic_setupObjects_loaded_forProject_Special=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_setupObjects)]) {
[super automatic_setupObjects];};};preform_automatic_setupObjects_invocation=[NSInvocation new];
[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];
preform_automatic_assignIvarValues_invocation=[NSInvocation new];
[preform_automatic_assignIvarValues_invocation setSelector:@selector(automatic_assignIvarValues)];
return self;
}
- (BOOL)handleEvent_closed_Project_UI_MainWindow:(NSString *)reason {
return YES;
}
@end
@implementation Project_window
-(id) automatic_assignIvarValues {
if (automatic_assignIvarValues_loaded_forProject_window){return self;};
automatic_assignIvarValues_loaded_forProject_window=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_assignIvarValues)]) {
[super automatic_assignIvarValues];
};
};
return self;}
-(id) automatic_setupObjects {
NSInvocation* preform_automatic_setupObjects_invocation;
NSInvocation* preform_automatic_assignIvarValues_invocation;
if (automatic_setupObjects_loaded_forProject_window){return self;};
automatic_setupObjects_loaded_forProject_window=YES;
if (self!=nil) {
if ([super respondsToSelector: @selector(automatic_setupObjects)]) {
[super automatic_setupObjects];};};preform_automatic_setupObjects_invocation=[NSInvocation new];
[preform_automatic_setupObjects_invocation setSelector:@selector(automatic_setupObjects)];
preform_automatic_assignIvarValues_invocation=[NSInvocation new];
[preform_automatic_assignIvarValues_invocation setSelector:@selector(automatic_assignIvarValues)];
return self;
}
@synthesize containerObject;
@end
