//Project
#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
// Forward declarations let a class be named before its @interface appears. Subclassing needs the
// full interface, so Project_Base is declared ahead of Project_Special.
@class Project;
@class Project_Base;
@class Project_Special;
//
@interface Project : NSObject{
}
-(id) automatic_setupObjects;
@end
//NSObject
@interface Project_Base : NSObject{
int  count;
}
@property (assign) int  count;
-(id) automatic_setupObjects;
@end
//NSObject.Base
@interface Project_Special : Project_Base{
}
-(id) automatic_setupObjects;
-(void) greet;
@end
extern void vorn_missing_function(void);
