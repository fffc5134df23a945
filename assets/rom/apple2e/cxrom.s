; The internal firmware of $C100-$CFFF. Only its slot-3 page is in use: at
; reset $C300-$C3FF shows this ROM rather than a card's. There is no
; 80-column firmware behind it: PR#3 and IN#3 keep 40 columns by handing
; the hooks back to the monitor's screen and keyboard routines, and a
; direct call of $C300 returns at once. The rest is blank.

        .include "apple2e.inc"

        .segment "CXROM"
        .org $C100

entry $C300
slot3:  pha                     ; A: the character to show, or the one under the cursor
        lda KSWH
        cmp #>slot3
        bne output
        lda #<KEYIN             ; the input hook was ours
        sta KSWL
        lda #>KEYIN
        sta KSWH
        lda CSWH
        cmp #>slot3
        beq restore             ; both hooks were ours: output comes first
        pla
        jmp KEYIN
output: lda CSWH
        cmp #>slot3
        beq restore
        pla                     ; called directly
        rts
restore:lda #<COUT1
        sta CSWL
        lda #>COUT1
        sta CSWH
        pla
        jmp COUT1
