n AsRef Integer, r AsRef NSRect, c AsRef Countern = n + 1r.origin.x = nFor n = 10 DownTo 1 StepNextRaiseEventRaiseEvent Changed(n, why: c)Dim s As String = "a
b"