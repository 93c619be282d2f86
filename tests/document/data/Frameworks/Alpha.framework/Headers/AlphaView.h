/* Declares AlphaView, a class with no members, deriving from NSView. */
@interface AlphaView : NSView
@end
