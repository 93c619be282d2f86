/* Declares a memberless UIView deriving from UIResponder, behind an export macro. */
UIKIT_EXTERN_CLASS @interface UIView : UIResponder
@end
