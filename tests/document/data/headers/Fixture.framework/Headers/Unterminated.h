/* Opens one interface and starts a second before any @end. */
@interface Unterminated : NSObject
- (void) x;
@interface Swallowed : NSObject
@end
