/* Declares protocols and classes in unusual shapes: an interface nested inside a protocol, and
   class names wrapped in a generics macro. */
@protocol NSCoding
- (void) encodeWithCoder: (id)coder;
@interface InsideProtocol : NSObject
@end
@end
@protocol NSSecureCoding : NSCoding
@end
UIKIT_EXTERN_CLASS @interface UIView : UIResponder
@end
GS_EXPORT_CLASS
@interface GS_GENERIC_CLASS(NSArray, __covariant ElementT) : NSObject
@end
@interface GS_GENERIC_CLASS(NSMutableArray, ElementT) : GS_GENERIC_CLASS(NSArray, ElementT)
@end
