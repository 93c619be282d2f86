#import <Foundation/Foundation.h>

@interface BundleClass : NSObject
@end

@implementation BundleClass
@end
