; Disk II boot ROM: the 16-sector boot firmware of the Disk II controller.
;
; Entered at $Cn00 (autostart, PR#n or a CALL) it finds its own slot, turns
; the drive 1 motor on, recalibrates the head to track 0, reads physical
; sector 0 of track 0 into $0800 and enters the boot sector at $0801 with
; X = slot * 16. The byte at $0800 tells how many sectors to load: the read
; entry at $Cn5C goes on with the next sector into the next page until $3D
; reaches that count, and a second boot stage calls $Cn5C itself with its
; own sector ($3D) and buffer ($26/$27) to load more.
;
; Only relative branches are used inside the ROM, so it runs in any slot.
; It needs the 65C02 of the enhanced machine (INC A).

        .setcpu "65C02"

BUFL    = $26           ; sector buffer, filled with 256 bytes
BUFH    = $27           ;   (the page is advanced after each sector)
SLOT16  = $2B           ; slot * 16, kept for the boot stages
TEMP    = $3C           ; scratch
SECTOR  = $3D           ; the physical sector wanted

DECODE  = $0200         ; disk nibble -> 6-bit value, indexed by the nibble
TWOS    = $0300         ; the 86 two-bit groups of a sector, last one first
BOOTSEC = $0800         ; the boot sector; its first byte is the sector count
BOOTRUN = $0801

WAIT    = $FCA8         ; the monitor's delay: about (26+27A+5A*A)/2 microseconds
IORTS   = $FF58         ; an RTS in the monitor, used to find our own address

PHASEOFF = $C080        ; + slot*16 + phase*2; + 1 turns the phase on
MOTORON  = $C089
DRIVE1   = $C08A
LATCH    = $C08C        ; read: the next disk nibble (bit 7 set when complete)
READMODE = $C08E

        .segment "BOOT"
        .org $C600

; The bytes at offsets 1, 3, 5 and 7 ($20, $00, $03, $3C) identify a Disk II
; controller to the autostart scan and to disk operating systems.
boot:   ldy #$20                ; candidate nibble (values below $80 pass)
        ldx #$00                ; next 6-bit code
        lda #$03                ; only for the identification byte
; Build the decoding table. A valid disk nibble has bit 7 set, at most one
; pair of adjacent zero bits, and at least one pair of adjacent one bits
; among bits 0-6; taken in ascending order they code the values 0-63.
mktab:  sty TEMP
        bpl nextnib             ; N still shows bit 7 of the candidate
        tya
        lsr a
        and TEMP
        and #$3F                ; adjacent ones among bits 0-6?
        beq nextnib
        tya
        lsr a
        ora TEMP                ; a zero bit here marks an adjacent zero pair
        sta TEMP
        inc a
        ora TEMP                ; all ones unless there were two zero pairs
        inc a
        bne nextnib
        txa
        sta DECODE,y
        inx
nextnib:iny
        bne mktab

        sty BUFL                ; load into $0800, starting with sector 0
        sty SECTOR
        lda #>BOOTSEC
        sta BUFH

        jsr IORTS               ; our return address is on the stack: $Cn..
        tsx
        lda $0100,x
        asl a
        asl a
        asl a
        asl a
        sta SLOT16
        tax
        lda READMODE,x
        lda DRIVE1,x
        lda MOTORON,x           ; the head moves only while the motor turns

; Step the head down 80 half tracks, past track 0 from anywhere on the
; disk: each phase below the current one pulls the head down half a track.
        ldy #80
seek:   tya
        and #$03
        asl a
        ora SLOT16
        tax
        lda PHASEOFF+1,x        ; phase on
        lda #$30
        jsr WAIT                ; let the head settle
        lda PHASEOFF,x          ; phase off
        dey
        bpl seek                ; ends on phase 0 with X = slot * 16

; Read physical sector SECTOR of the current track into (BUFL).
; In: X = slot * 16. Then advances BUFH and SECTOR and reads on while
; SECTOR is below the byte at $0800; then enters $0801 with X = slot * 16.
        .assert * = $C65C, error, "the read entry must be at $Cn5C"
readsec:ldy #$96                ; third prologue byte wanted: an address field
sync:   lda LATCH,x
        bpl sync
isd5:   cmp #$D5
        bne sync
:       lda LATCH,x
        bpl :-
        cmp #$AA
        bne isd5
:       lda LATCH,x
        bpl :-
        sta TEMP
        cpy TEMP
        bne readsec             ; not the field we are after: start over
        cpy #$AD
        beq data

; Address field: volume, track and sector, each coded 4-and-4 in two
; nibbles (odd bits, then even bits). Only the sector is checked.
        ldy #3
addr:   lda LATCH,x
        bpl addr
        sec
        rol a
        sta TEMP
:       lda LATCH,x
        bpl :-
        and TEMP
        dey
        bne addr
        cmp SECTOR
        bne readsec
        ldy #$AD                ; now its data field
        bne sync

; Data field: 86 nibbles of two-bit groups, then 256 of six-bit values,
; each the exclusive-or of its value with the one before, then a checksum.
data:   ldy #86
        lda #0
twos:   sty TEMP
:       ldy LATCH,x
        bpl :-
        eor DECODE,y
        ldy TEMP
        sta TWOS-1,y            ; group k lands at TWOS + 85 - k
        dey
        bne twos
sixes:  sty TEMP
:       ldy LATCH,x
        bpl :-
        eor DECODE,y
        ldy TEMP
        sta (BUFL),y
        iny
        bne sixes
:       ldy LATCH,x
        bpl :-
        eor DECODE,y
retry:  bne readsec             ; checksum wrong: read the sector again

; Join each byte's six high bits with its two low bits. Group k holds the
; bits of bytes k, k+86 and k+172 in its bit pairs 0-1, 2-3 and 4-5, each
; pair with its two bits exchanged.
        tay                     ; A is 0 here: start at byte 0
        stx SLOT16
        ldx #85
join:   lda (BUFL),y
        lsr TWOS,x
        rol a
        lsr TWOS,x
        rol a
        sta (BUFL),y
        iny
        beq done
        dex
        bpl join
        ldx #85
        bne join

done:   inc BUFH
        inc SECTOR
        lda SECTOR
        cmp BOOTSEC
        ldx SLOT16              ; not zero, so retry's branch is taken
        bcc retry
        jmp BOOTRUN

        .assert * <= $C700, error, "the boot ROM is 256 bytes"
