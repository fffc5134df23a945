; The system monitor, $F800-$FFFF: text screen output, keyboard input,
; lo-res plotting, reset and autostart, and the command monitor.
;
; Every documented entry point sits at its fixed address; most are a jump
; into the routine's body, which lives in the free space between entries.
; Inside the ROM, routines call each other at their bodies: an interpreter
; that serves some entry addresses natively intercepts subroutine calls to
; exactly those addresses, and a body call keeps every cell update in 6502
; code.
;
; Screen model: the text window is WNDLFT/WNDWDTH/WNDTOP/WNDBTM; the cursor
; is CH (relative to the window's left edge) and CV; BASL/BASH point at
; column WNDLFT of row CV. Characters are stored as screen codes: bit 7 set
; for normal text, $00-$3F inverse, $40-$7F flashing.

        .include "apple2e.inc"

        .segment "MONITOR"
        .org $F800

; ---------------------------------------------------------------------------
; Lo-res graphics. Block rows 0-47; an even row is the low nibble of its
; screen byte, an odd row the high nibble. COLOR holds the colour in both
; nibbles.

entry $F800
PLOT:   jmp plot                ; plot the block at column Y, row A in COLOR
entry $F80E
PLOT1:  jmp plot1               ; plot at column Y of the row set by the last PLOT
entry $F819
HLINE:  jmp hline               ; row A, from column Y to column H2
entry $F828
VLINE:  jmp vline               ; column Y, from row A to row V2
entry $F832
CLRSCR: jmp clrscr              ; clear all 48 rows to black
entry $F836
CLRTOP: jmp clrtop              ; clear the top 40 rows to black
entry $F847
GBASCALC: jmp gbascalc          ; GBASL/GBASH := base of text row A
entry $F85F
NEXTCOL: jmp nextcol            ; COLOR := COLOR + 3
entry $F864
SETCOL: jmp setcol              ; COLOR := colour A (0-15) in both nibbles
entry $F871
SCRN:   jmp scrn                ; A := colour of the block at column Y, row A

plot:   lsr a
        php                     ; carry: an odd row, the high nibble
        jsr gbascalc
        plp
        lda #$0F
        bcc :+
        lda #$F0
:       sta MASK
plot1:  lda (GBASL),y
        eor COLOR
        and MASK
        eor (GBASL),y           ; COLOR's bits under MASK, the rest kept
        sta (GBASL),y
        rts

hline:  jsr plot
:       cpy H2
        bcs :+
        iny
        jsr plot1
        bra :-
:       rts

vline:  pha
        jsr plot
        pla
        cmp V2
        bcs :+
        inc a
        bra vline
:       rts

clrscr: lda #47
        bra :+
clrtop: lda #39
:       sta V2
        stz COLOR
        ldy #39
:       lda #0
        jsr vline
        dey
        bpl :-
        rts

gbascalc:
        pha                     ; row r: $400 + (r & 7) * 128 + (r >> 3) * 40
        lsr a
        and #$03
        ora #$04
        sta GBASH
        pla
        and #$18
        bcc :+
        adc #$7F                ; odd row: + $80
:       sta GBASL
        asl a                   ; (r & $18) * 4, the $80 shifted out
        asl a
        ora GBASL               ; ... + (r & $18): times 5 in all
        sta GBASL
        rts

nextcol:lda COLOR
        clc
        adc #3
setcol: and #$0F
        sta COLOR
        asl a
        asl a
        asl a
        asl a
        ora COLOR
        sta COLOR
        rts

scrn:   lsr a
        php
        jsr gbascalc
        lda (GBASL),y
        plp
        bcc :+
        lsr a
        lsr a
        lsr a
        lsr a
:       and #$0F
        rts

; A hex number from IN at Y into A2; Y stops at the first other character,
; returned in A (letters in upper case).
getnum: stz A2L
        stz A2H
gnext:  lda IN,y
        cmp #$E0
        bcc :+
        and #$DF
:       cmp #'0' | $80
        bcc :+++
        cmp #'9' + 1 | $80
        bcc :+
        cmp #'A' | $80
        bcc :+++
        cmp #'F' + 1 | $80
        bcs :+++
        sbc #'A' - 11 | $80     ; carry clear: 'A' gives $0A
:       and #$0F
        ldx #4
:       asl A2L
        rol A2H
        dex
        bne :-
        ora A2L
        sta A2L
        iny
        bne gnext
:       rts

move:   ldy #0                  ; copy A1..A2 to A4, ascending
:       lda (A1L),y
        sta (A4L),y
        jsr nxta4
        bcc :-
        rts


; ---------------------------------------------------------------------------
; Hexadecimal and blank output.

entry $F940
PRNTYX: tya                     ; print Y then X as hex
PRNTAX: jsr PRBYTE              ; print A then X as hex
PRNTX:  txa                     ; print X as hex
        jmp PRBYTE
PRBLNK: ldx #3                  ; print three blanks
PRBL2:  lda #$A0                ; print X blanks
        jsr COUT
        dex
        bne PRBL2
        rts
        .assert PRNTAX = $F941 && PRNTX = $F944 && PRBLNK = $F948 && PRBL2 = $F94A, error, "PRNTYX group"

; ---------------------------------------------------------------------------
; Text screen bodies.

storadv:ldy CH                  ; put A at the cursor, then advance
        sta (BASL),y
advance:inc CH                  ; cursor right; past the window's edge, a new line
        lda CH
        cmp WNDWDTH
        bcs cr
        rts

vidout: cmp #$A0                ; A to the screen: $80-$9F are controls,
        bcs storadv             ; everything else a screen code
        tay
        bpl storadv
        cmp #$8D
        beq cr
        cmp #$8A
        beq lf
        cmp #$88
        beq bs
        cmp #$87
        bne :+
        jmp bell1
:       rts

cr:     stz CH                  ; carriage return: column 0, then a line feed
lf:     inc CV                  ; line feed, scrolling at the bottom of the window
        lda CV
        cmp WNDBTM
        bcs :+
        jmp VTABZ
:       dec CV
scroll: lda WNDTOP              ; window up one row, its bottom row cleared
        pha
        jsr VTABZ
scrow:  lda BASL                ; the row just set is the next destination
        sta BAS2L
        lda BASH
        sta BAS2H
        pla
        inc a
        cmp WNDBTM
        bcs scrlast
        pha
        jsr VTABZ
        ldy #0
        bra :++
:       lda (BASL),y
        sta (BAS2L),y
        iny
:       cpy WNDWDTH
        bcc :--
        bra scrow
scrlast:ldy #0                  ; BASL is at the bottom row
        jsr cleolz
        jmp VTAB

bs:     dec CH                  ; cursor left; from column 0 to the end of the row above
        bpl :+
        lda WNDWDTH
        sta CH
        dec CH
up:     lda WNDTOP              ; cursor up, not past the window's top
        cmp CV
        bcs :+
        dec CV
        jmp VTAB
:       rts

home:   lda WNDTOP              ; clear the window, cursor to its top left
        sta CV
        stz CH
        ldy #0
        bra eop
clreop: ldy CH                  ; clear from the cursor to the end of the window
        lda CV
eop:    pha
        jsr VTABZ
        jsr cleolz
        ldy #0
        pla
        inc a
        cmp WNDBTM
        bcc eop
        jmp VTAB

clreol: ldy CH                  ; clear from the cursor to the end of its row
cleolz: lda #$A0                ; clear from column Y to the end of the row
:       cpy WNDWDTH
        bcs :+
        sta (BASL),y
        iny
        bne :-
:       rts

; A number just read: stored at A3 in store mode, the end of the range in
; range mode, otherwise the new A1; in both of the latter an examine waits.
number: lda MODE
        cmp #':' | $80
        beq :++
        cmp #'.' | $80
        beq :+
        lda A2L
        sta A1L
        lda A2H
        sta A1H
:       lda #1
        sta XAMPEND
        rts
:       lda A2L
        sta (A3L)
        inc A3L
        bne :+
        inc A3H
:       rts

; Examine A1..A2, eight bytes a row.
xam:    jsr pra1
:       lda #$A0
        jsr COUT
        lda (A1L)
        jsr PRBYTE
        jsr nxta1
        bcs :+
        lda A1L
        and #7
        bne :-
        bra xam
:       rts




; ---------------------------------------------------------------------------
; Interrupts, reset and autostart.

entry $FA40
IRQ:    sta A5H                 ; IRQ and BRK; a BRK goes through BRKV
        pla
        pha
        and #$10
        bne :+
        lda A5H
        jmp (IRQLOC)
:       jmp break

entry $FA59
OLDBRK: jmp oldbrk              ; the default BRKV: show PC and registers, enter the monitor

; Reset: the machine's switches to their power-on state, then a warm start
; through SOFTEV when its check byte is valid, else the cold start.
entry $FA62
RESET:  cld
        ldx #$0E
:       sta $C000,x             ; even switches $C000-$C00E: 80STORE, RAMRD,
        dex                     ; RAMWRT and ALTZP off, slot ROMs in $C100-$CFFF,
        dex                     ; internal $C300 ROM, 40 columns, normal characters
        bpl :-
        bit ROMIN
        bit DHIRESOFF
        jsr normal
        jsr INIT
        jsr SETVID
        jsr SETKBD
        bit KBDSTRB
        lda SOFTEV+1
        eor #$A5
        cmp PWREDUP
        bne PWRUP
        jmp (SOFTEV)

flush:  lda XAMPEND              ; a waiting examine, at a separator
        beq :+
        stz XAMPEND
        stz MODE
        jmp xam
:       rts

; Cold start: the page-three vectors, the title, then the slot scan from 7
; down to 1 for a disk controller, recognised by its identification bytes
; $20, $00, $03, $3C at $Cn01, $Cn03, $Cn05, $Cn07. Without one, BASIC.
entry $FAA6
PWRUP:  ldx #page3end-page3-1
:       lda page3,x
        sta BRKV,x
        dex
        bpl :-
        jsr appleii
        stz LOC0
        lda #$C8
        sta LOC1
scan:   dec LOC1
        lda LOC1
        cmp #$C0
        beq nodisk
        ldy #7
:       lda (LOC0),y
        cmp disksig,y
        bne scan
        dey
        dey
        bpl :-
        jmp (LOC0)
nodisk: jmp $E000

entry $FAD7
REGDSP: jsr newline             ; show A, X, Y, P and S as saved at A5H...SPNT
        ldx #0
:       lda regname,x
        jsr COUT
        lda #'=' | $80
        jsr COUT
        lda A5H,x
        jsr PRBYTE
        lda #$A0
        jsr COUT
        inx
        cpx #5
        bne :-
        rts
regname:hiasc "AXYPS"

oldbrk: jsr crout
        lda PCH
        ldx PCL
        jsr PRNTAX
        jsr REGDSP
        jmp MON


entry $FB1E
PREAD:  lda PTRIG               ; Y := paddle X, 0-255, counting 11 cycles a step
        ldy #0
:       lda PADDL0,x
        bpl :+
        iny
        bne :-
        dey
:       rts

entry $FB2F
INIT:   bit TXTPAGE1            ; text page 1, full window, cursor on the bottom row
        bit LORES
        bit MIXCLR
        nop
SETTXT: bit TXTSET              ; text mode, full window
        lda #0
        beq SETWND
SETGR:  bit TXTCLR              ; mixed lo-res, top cleared, a 4-row text window
        bit MIXSET
        jsr clrtop
        lda #20
SETWND: sta WNDTOP              ; window from row A down, full width; cursor to row 23
        lda #24
        sta WNDBTM
        lda #40
        sta WNDWDTH
        lda #0
        sta WNDLFT
        lda #23
TABV:   sta CV                  ; cursor to row A
        jmp VTAB
        .assert SETTXT = $FB39 && SETGR = $FB40 && SETWND = $FB4B && TABV = $FB5B, error, "INIT group"
entry $FB60
APPLEII:jmp appleii             ; clear the screen and show the title
entry $FB6F
SETPWRC:lda SOFTEV+1            ; make SOFTEV's check byte valid
        eor #$A5
        sta PWREDUP
        rts

break:  stx XREG                ; BRK: registers and the BRK's address saved
        sty YREG
        pla
        sta STATUS
        pla
        sec
        sbc #2
        sta PCL
        pla
        sbc #0
        sta PCH
        tsx
        stx SPNT
        cld
        jmp (BRKV)

; BRKV, SOFTEV (BASIC's warm start) with its check byte, the ampersand
; vector, Ctrl-Y, NMI and IRQ.
page3:  .word OLDBRK, $E003
        .byte $E0 ^ $A5
        jmp IORTS
        jmp MON
        jmp MON
        .word MON
page3end:
disksig:.byte 0, $20, 0, $00, 0, $03, 0, $3C

entry $FBB3
        .byte $06               ; machine identification: a IIe ...
normal: ldy #$FF                ; normal text
        jmp SETIFLG
entry $FBC0
        .byte $E0               ; ... with the enhanced firmware

entry $FBC1
BASCALC:pha                     ; BASL/BASH := base of text row A (no window)
        lsr a
        and #$03
        ora #$04
        sta BASH
        pla
        and #$18
        bcc :+
        adc #$7F
:       sta BASL
        asl a
        asl a
        ora BASL
        sta BASL
        rts

entry $FBDD
BELL1:  jmp bell1               ; a short pause, then the bell tone
entry $FBE4
BELL2:  jmp bell2               ; the bell tone: about 0.1 s at 1 kHz
entry $FBF0
STORADV:jmp storadv
entry $FBF4
ADVANCE:jmp advance
entry $FBFD
VIDOUT: jmp vidout

cmdin:  lda A2L
        jmp INPORT
cmdout: lda A2L
        jmp OUTPORT
entry $FC10
BS:     jmp bs
entry $FC1A
UP:     jmp up
entry $FC22
VTAB:   lda CV                  ; BASL/BASH := row CV, column WNDLFT
VTABZ:  jsr BASCALC             ; the same for row A
        lda WNDLFT
        clc
        adc BASL
        sta BASL
        rts
        .assert VTABZ = $FC24, error, "VTABZ"

bell1:  lda #$40
        jsr WAIT
bell2:  ldy #$C0
:       lda #$0C
        jsr WAIT
        bit SPKR
        dey
        bne :-
        rts

entry $FC42
CLREOP: nop                     ; clear from the cursor to the end of the window
        nop
entry $FC44
        jmp clreop

rdkey:  ldy CH                  ; show the cursor, then input through KSW
        lda (BASL),y            ; with A = the character under it, Y = CH
        pha
        and #$3F
        ora #$40                ; its flashing form
        sta (BASL),y
        pla
        jmp (KSWL)

entry $FC58
HOME:   jmp home
entry $FC62
CR:     jmp cr
entry $FC66
LF:     jmp lf
entry $FC70
SCROLL: jmp scroll

; Character output: A (kept) at the cursor with INVFLG applied to
; characters from $A0 up; COUTZ without INVFLG. X and Y are kept.
cout1:  sty YSAV1
        pha
        cmp #$A0
        bcc :+
        and INVFLG
        bcs :+
coutz:  sty YSAV1
        pha
:       jsr vidout
        pla
        ldy YSAV1
        rts

; A screen code read back as the character typed.
scrascii:
        cmp #$80
        bcs :++
        and #$3F
        cmp #$20
        bcs :+
        ora #$40
:       ora #$80
:       rts

entry $FC9C
CLREOL: ldy CH
CLEOLZ: jmp cleolz
        .assert CLEOLZ = $FC9E, error, "CLEOLZ"

; Delay: A = 0 counts as 256. About 2.5*A*A + 13.5*A + 11 cycles with the
; call; keeps X and Y, returns A = 0.
entry $FCA8
WAIT:   pha
:       dec a
        bne :-
        pla
        dec a
        bne WAIT
        rts

entry $FCB4
NXTA4:  jmp nxta4               ; A4 + 1, then NXTA1
entry $FCBA
NXTA1:  jmp nxta1               ; carry := A1 >= A2, then A1 + 1
entry $FCC9
HEADR:  rts                     ; no cassette

nxta4:  inc A4L
        bne nxta1
        inc A4H
nxta1:  lda A1L
        cmp A2L
        lda A1H
        sbc A2H
        inc A1L
        bne :+
        inc A1H
:       rts

; Key input: waits for a key, counting RNDL/RNDH, puts back the character
; under the cursor (A, at column Y), clears the strobe; A = the key.
keyin:  inc RNDL
        bne :+
        inc RNDH
:       bit KBD
        bpl keyin
        sta (BASL),y
        lda KBD
        bit KBDSTRB
        rts

; A key, with Esc followed by @ A B C D E F as the screen editing commands
; home, right, left, down, up, clear to end of line, clear to end of window.
rdchar: jsr rdkey
        cmp #$9B
        bne :+
        jsr rdkey
        phx
        jsr escape
        plx
        bra rdchar
:       rts

entry $FD0C
RDKEY:  jmp rdkey
entry KEYIN
        jmp keyin

escape: cmp #$E0
        bcc :+
        and #$DF
:       ldx #escjmp-esckey-1
:       cmp esckey,x
        beq :+
        dex
        bpl :-
        rts
:       txa
        asl a
        tax
        jmp (escjmp,x)

entry $FD35
RDCHAR: jmp rdchar

esckey: hiasc "@ABCDEF"
escjmp: .word home, advance, bs, lf, up, clreol, clreop

; Waits until Ctrl-C is pressed; the strobe stays.
entry $FD5A
        lda KBD
        cmp #$83
        bne $FD5A
        rts

entry $FD67
GETLNZ: jsr crout               ; a new line, then GETLN
GETLN:  lda PROMPT              ; the prompt, then GETLN1
        jsr COUT
GETLN1: jmp getln1              ; a line into IN, ended by $8D; X = its length
        .assert GETLN = $FD6A && GETLN1 = $FD6F, error, "GETLN group"

pra1:   jsr newline             ; a new line, A1 and a dash
        lda A1H
        ldx A1L
        jsr PRNTAX
        lda #'-' | $80
        jmp COUT

newline:lda CH                  ; a carriage return unless at the start of a row
        beq :+
crout:  lda #$8D
        jmp COUT
:       rts

entry $FD8B
CROUT1: jsr clreol              ; clear to the end of the row, then CROUT
CROUT:  jmp crout               ; output a carriage return
entry $FD92
PRA1:   jmp pra1

; Line input. Left arrow (backspace) takes back a character, right arrow
; takes the one under the cursor, Ctrl-X cancels the line.
getln1: ldx #0
gl:     jsr rdchar
        cmp #$95
        bne :+
        ldy CH
        lda (BASL),y
        jsr scrascii
:       cmp #$88
        beq glback
        cmp #$98
        beq glcancel
        sta IN,x
        cmp #$8D
        beq gldone
        jsr COUT
        inx
        bne gl                  ; a full buffer cancels
glcancel:
        lda #'\' | $80
        jsr COUT
        jmp GETLNZ
glback: txa
        beq glcancel
        dex
        lda #$88
        jsr COUT
        bra gl
gldone: jmp CROUT1

entry $FDDA
PRBYTE: pha                     ; print A as two hex digits
        lsr a
        lsr a
        lsr a
        lsr a
        jsr PRHEX
        pla
PRHEX:  and #$0F                ; print the low nibble of A as a hex digit
PRHEXZ: cmp #$0A
        bcc :+
        adc #$06
:       adc #$B0
COUT:   jmp (CSWL)              ; output A through CSW
        .assert PRHEX = $FDE3 && PRHEXZ = $FDE5 && COUT = $FDED, error, "PRBYTE group"

entry $FDF0
        jmp cout1
entry $FDF6
COUTZ:  jmp coutz

verify: ldy #0                  ; compare A1..A2 with A4: "addr-xx (yy)" per difference
vfy:    lda (A1L),y
        cmp (A4L),y
        beq :+
        jsr pra1
        lda (A1L),y
        jsr PRBYTE
        lda #$A0
        jsr COUT
        lda #'(' | $80
        jsr COUT
        lda (A4L),y
        jsr PRBYTE
        lda #')' | $80
        jsr COUT
:       jsr nxta4
        bcc vfy
        rts

entry $FE2C
MOVE:   jmp move
entry $FE36
VERIFY: jmp verify

appleii:jsr home
        lda #15
        sta CH
        ldx #0
:       lda title,x
        jsr COUT
        inx
        cpx #titleend-title
        bne :-
        rts
title:  hiasc "Apple //e"
titleend:

; Runs command character A; the commands after the first three end a
; waiting examine and the range or store mode.
command:ldx #cmdjmp-cmdkey-1
:       cmp cmdkey,x
        beq :+
        dex
        bpl :-
        pla                     ; unknown: drop the rest of the line
        pla
        jsr BELL
        jmp monz
:       cpx #3
        bcc :+
        stz XAMPEND
        stz MODE
:       txa
        asl a
        tax
        jmp (cmdjmp,x)

entry $FE80
SETINV: ldy #$3F                ; inverse text
        bne SETIFLG
SETNORM:ldy #$FF                ; normal text
SETIFLG:sty INVFLG
        rts
SETKBD: lda #0                  ; KSW := KEYIN
INPORT: ldx #KSWL               ; KSW := slot A's $Cn00, or KEYIN for 0
        ldy #<KEYIN
        bne ioport
        .assert SETNORM = $FE84 && SETIFLG = $FE86 && SETKBD = $FE89 && INPORT = $FE8B, error, "SETINV group"
entry $FE93
SETVID: lda #0                  ; CSW := COUT1
OUTPORT:ldx #CSWL               ; CSW := slot A's $Cn00, or COUT1 for 0
        ldy #<COUT1
ioport: and #$0F
        beq :+
        ora #$C0
        ldy #0
        bra :++
:       lda #>KEYIN             ; COUT1 and KEYIN share their page
:       sty $00,x
        sta $01,x
        rts
        .assert OUTPORT = $FE95 && >KEYIN = >COUT1, error, "SETVID group"

entry $FEB0
XBASIC: jmp $E000               ; BASIC cold start
BASCONT:jmp $E003               ; BASIC warm start
GO:     jmp go                  ; registers back, then run at A1
        .assert GO = $FEB6, error, "GO"

go:     lda A1L
        sta PCL
        lda A1H
        sta PCH
        jsr IOREST
        jmp (PCL)

entry $FECD
WRITE:  rts                     ; no cassette

cmdkey: hiasc " .:<GMVIN"
        .byte $85, $8B, $90, $82, $83, $99
cmdjmp: .word flush, cmdrange, cmdstore, cmddest, GO, MOVE, VERIFY, SETINV, SETNORM
        .word cmdregs, cmdin, cmdout, XBASIC, BASCONT, USRADR

entry $FEFD
READ:   rts

cmdrange:
        lda #'.' | $80
        sta MODE
        stz XAMPEND
        rts
cmdstore:
        lda XAMPEND             ; after a number, store from there on
        beq :+
        lda A1L
        sta A3L
        lda A1H
        sta A3H
:       lda #':' | $80
        sta MODE
        stz XAMPEND
        rts
cmddest:lda A1L
        sta A4L
        lda A1H
        sta A4H
        rts
cmdregs:jsr REGDSP              ; ":" then stores into the saved registers
        lda #A5H
        sta A3L
        stz A3H
        rts

; ---------------------------------------------------------------------------
entry $FF2D
PRERR:  lda #'E' | $80          ; "ERR" and the bell
        jsr COUT
        lda #'R' | $80
        jsr COUT
        jsr COUT
BELL:   lda #$87                ; the bell through COUT
        jmp COUT
IOREST: lda STATUS              ; registers from A5H, XREG, YREG, STATUS
        pha
        lda A5H
        ldx XREG
        ldy YREG
        plp
        rts
IOSAVE: sta A5H                 ; registers to A5H...SPNT; clears decimal mode
        stx XREG
        sty YREG
        php
        pla
        sta STATUS
        tsx
        stx SPNT
        cld
IORTS:  rts
        .assert * = OLDRST, error, "OLDRST"
        jsr normal              ; normal text and video, then the monitor
        jsr INIT
        jsr SETVID
        jsr SETKBD
        .assert * = MON, error, "MON"
        cld                     ; the monitor, with a bell
        jsr BELL
MONZ:   jmp monz                ; the monitor's "*" prompt
        .assert BELL = $FF3A && IOREST = $FF3F && IOSAVE = $FF4A && IORTS = $FF58, error, "PRERR group"
        .assert MONZ = $FF69, error, "MONZ"

; The command loop. A line holds hex numbers and commands:
;   addr          examine a byte         addr.addr     examine a range
;   addr: bytes   store bytes            (Return)      the next eight bytes
;   dest<from.toM move                   dest<from.toV verify
;   addrG         run (registers from A5H...)
;   I, N          inverse, normal        Ctrl-E        show registers (":" stores them)
;   slot Ctrl-K   input from a slot      slot Ctrl-P   output to a slot
;   Ctrl-B, Ctrl-C  BASIC cold or warm   Ctrl-Y        the user vector at $03F8
; An unknown character rings the bell and drops the rest of the line.
monz:   lda #'*' | $80
        sta PROMPT
        jsr newline
        jsr GETLN
        stz MODE
        stz XAMPEND
        ldy #0
        lda IN
        cmp #$8D
        bne item
        lda A1L                 ; Return alone: on to the end of the row
        ora #7
        sta A2L
        lda A1H
        sta A2H
        jsr xam
        bra monz
item:   sty YSAV
        jsr getnum
        cpy YSAV
        beq :+
        pha
        jsr number
        pla
:       cmp #$8D
        beq :+
        iny
        sty YSAV
        jsr command
        ldy YSAV
        bra item
:       jsr flush
        bra monz

entry $FFEE
        jmp RESET               ; a processor started here powers the machine up

entry $FFFA
        .word NMIV, RESET, IRQ
