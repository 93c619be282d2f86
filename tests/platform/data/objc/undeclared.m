#import <Foundation/Foundation.h>

@interface Broken : NSObject
- (int) answer;
@end

@implementation Broken
- (int) answer
{
    return undeclaredThing + 1;
}
@end

int main(void)
{
    return [[Broken new] answer];
}
