; The BASIC ROM area, $D000-$F7FF. BASIC itself is run by the native
; interpreters, so this area holds only the entry points that machine code
; calls; every other byte is a BRK, which stops in the monitor.

        .include "apple2e.inc"

        .segment "BASIC"
        .org $D000

entry $D683
        rts                     ; stack reset: nothing to do without BASIC

entry $E000
        jmp OLDRST              ; cold start: the monitor
        jmp MON                 ; warm start ($E003): the monitor

; Hi-res page fill. HCLR clears the page that HPAG names ($20 or $40);
; BKGND fills it with the colour byte HCOLOR.
entry $F3F2
HCLR:   lda #0
        beq hfill
entry $F3F6
BKGND:  lda HCOLOR
hfill:  ldy #0
        sty GBASL
        ldx HPAG
        stx GBASH
        ldx #$20                ; 32 pages of 256 bytes
:       sta (GBASL),y
        iny
        bne :-
        inc GBASH
        dex
        bne :-
        rts

entry $F5CB
        rts                     ; a BASIC graphics helper: nothing to do
