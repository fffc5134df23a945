set k = 3
set t$ = "TEXT"
set a(2) = 44
hello
display k; " "; t$; " "; a(2)
sum
display k; " "; t$; " "; a(2)
turtle
display k; " "; t$; " "; a(2)
inner
display k; " "; t$; " "; a(2)
