set k = 100
set t$ = "INNER"
display "INNER "; k
