#!/usr/bin/env bash
# Regenerates the image fixtures of the image tests with ImageMagick and a
# few hand-made damaged files. The sources are the pictures the tests spell
# out in vy_ImageTestSupport.h. Run from this folder; needs convert, python3.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$PWD
cd "$work"
python3 - <<'EOF'
rgba=[[(255,0,0,255),(0,255,0,255),(0,0,255,255),(255,255,255,128),(0,0,0,0)],
[(10,20,30,255),(40,50,60,200),(70,80,90,255),(100,110,120,255),(130,140,150,50)],
[(160,170,180,255),(190,200,210,255),(220,230,240,255),(250,5,15,255),(25,35,45,255)]]
with open('rgba.pam','wb') as f:
    f.write(b'P7\nWIDTH 5\nHEIGHT 3\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n')
    for r in rgba:
        for p in r: f.write(bytes(p))
with open('rgb.ppm','wb') as f:
    f.write(b'P6\n5 3\n255\n')
    for r in rgba:
        for p in r: f.write(bytes(p[:3]))
with open('grey.pgm','wb') as f:
    f.write(b'P5\n5 3\n255\n'+bytes([i*17 for i in range(15)]))
with open('rgb21.ppm','wb') as f:
    f.write(b'P6\n7 3\n255\n'+bytes(sum([[i*12,255-i*12,(i*37)%256] for i in range(21)],[])))
with open('bw.pbm','wb') as f:
    f.write(b'P1\n5 3\n1 0 1 0 1\n0 1 1 0 0\n1 1 1 1 0\n')
# 16-bit samples whose low bytes differ from their high bytes
import struct
with open('rgba16.pam','wb') as f:
    f.write(b'P7\nWIDTH 6\nHEIGHT 2\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n')
    for i in range(12):
        f.write(struct.pack('>HHHH',(i*5471)%65536,(65535-i*3001)%65536,(i*i*911)%65536,(40000+i*2111)%65536))
with open('grey16.pgm','wb') as f:
    f.write(b'P5\n6 2\n65535\n'+b''.join(struct.pack('>H',(i*5923+129)%65536) for i in range(12)))
EOF
convert bw.pbm -type bilevel BMP3:bmp1.bmp
convert rgb.ppm -type palette BMP3:bmp4.bmp
convert rgb21.ppm -type palette -compress none BMP3:bmp8.bmp
convert rgb21.ppm -type palette BMP3:bmp8_rle.bmp
convert rgb.ppm -type truecolor BMP3:bmp24.bmp
convert rgb.ppm -type truecolor BMP:bmp24_v5.bmp
convert rgba.pam -define bmp3:alpha=true BMP3:bmp32_bmp3.bmp
convert rgba.pam BMP:bmp32_v5.bmp
convert rgb.ppm -define bmp:subtype=RGB565 BMP:bmp16.bmp
convert rgb.ppm PNG24:png_rgb.png
convert rgba.pam PNG32:png_rgba.png
convert grey.pgm -define png:color-type=0 -define png:bit-depth=8 png_grey8.png
convert bw.pbm -define png:color-type=0 -define png:bit-depth=1 png_grey1.png
convert grey.pgm -define png:color-type=0 -define png:bit-depth=4 png_grey4.png
convert rgb.ppm PNG8:png_palette.png
convert rgba.pam PNG8:png_palette_trns.png
convert rgb.ppm PNG48:png_rgb16.png
convert rgba.pam -colorspace gray -define png:color-type=4 png_greyalpha.png
convert rgb.ppm -interlace PNG PNG24:png_interlaced.png
convert rgb.ppm -colors 12 png_palette4.png
convert grey.pgm -define png:color-type=0 -define png:bit-depth=2 png_grey2.png
convert grey16.pgm -define png:color-type=0 -define png:bit-depth=16 png_grey16.png
convert rgba16.pam -define png:color-type=6 -define png:bit-depth=16 png_rgba16.png
convert rgba16.pam -colorspace gray -define png:color-type=4 -define png:bit-depth=16 png_greyalpha16.png
convert rgb.ppm -transparent 'rgb(10,20,30)' -define png:color-type=2 png_rgb_trns.png
convert grey.pgm -transparent 'rgb(34,34,34)' -define png:color-type=0 -define png:bit-depth=8 png_grey_trns.png
convert rgb.ppm -quality 95 jpg_rgb.jpg
convert grey.pgm -quality 95 jpg_grey.jpg
convert rgb.ppm -colorspace cmyk -quality 95 jpg_cmyk.jpg
convert rgb.ppm -interlace JPEG -quality 95 jpg_progressive.jpg
python3 - <<'EOF'
import struct,zlib
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
def png(w,h,ct,bd,raw,extra=b''):
    return (b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,bd,ct,0,0,0))+extra
            +chunk(b'IDAT',zlib.compress(raw))+chunk(b'IEND',b''))
# 2-bit palette with a transparency entry, and a 1-bit palette
pal=chunk(b'PLTE',bytes([200,10,20, 30,220,40, 50,60,230, 250,250,5]))
raw=b''
for y in range(3):
    idx=[(5*y+x)%4 for x in range(5)]
    raw+=b'\x00'+bytes([(idx[0]<<6)|(idx[1]<<4)|(idx[2]<<2)|idx[3], idx[4]<<6])
open('png_palette2_trns.png','wb').write(png(5,3,3,2,raw,pal+chunk(b'tRNS',bytes([255,100]))))
raw=b''.join(b'\x00'+bytes([sum(((x+y)%2)<<(7-x) for x in range(5))]) for y in range(3))
open('png_palette1.png','wb').write(png(5,3,3,1,raw,chunk(b'PLTE',bytes([12,34,56, 200,180,160]))))
# run-length 4-bit bitmap (ImageMagick writes only the 8-bit kind): runs,
# literal pixels of odd and even count, ends of line and of the bitmap
def bmp(w,h,bpp,comp,palette,data):
    off=54+len(palette)
    return (b'BM'+struct.pack('<IHHI',off+len(data),0,0,off)
            +struct.pack('<IiiHHIIiiII',40,w,h,1,bpp,comp,len(data),0,0,len(palette)//4,0)+palette+data)
pal16=b''.join(bytes([(i*16)%256,(255-i*13)%256,(i*37)%256,0]) for i in range(16))
open('bmp4_rle.bmp','wb').write(bmp(7,4,4,2,pal16,bytes([5,0x12, 2,0x34, 0,0, 0,3,0x56,0x70, 4,0x89, 0,0,
    0,5,0xAB,0xCD,0xE0,0, 2,0xF1, 0,0, 7,0xCD, 0,1])))
open('bad_palette_index.png','wb').write(png(2,1,3,8,b'\x00\x00\x03',chunk(b'PLTE',b'\x10\x20\x30')))
open('bad_palette_missing.png','wb').write(png(2,1,3,8,b'\x00\x00\x00'))
open('bad_huge.png','wb').write(png(60000,60000,0,8,b'\x00'*10))
open('bad_zero_width.png','wb').write(png(0,1,2,8,b'\x00'))
d=bytearray(open('png_rgb.png','rb').read()); open('bad_truncated.png','wb').write(d[:len(d)//2])
i=d.find(b'IDAT'); d[i+6]^=0xff; open('bad_crc.png','wb').write(d)
d=open('jpg_rgb.jpg','rb').read(); open('bad_truncated.jpg','wb').write(d[:len(d)*2//3])
d=bytearray(d); sos=d.find(b'\xff\xda')
for k in range(sos+20,len(d)-2,3): d[k]=0xff if k%2 else d[k]^0x5a
open('bad_corrupt.jpg','wb').write(d)
open('bad_not_image.jpg','wb').write(b'\xff\xd8\xff\xe0this is not a jpeg at all')
d=open('bmp24.bmp','rb').read(); open('bad_truncated.bmp','wb').write(d[:80])
w,h=3,1; row=bytes([0,1,5,0]); off=54+8
hdr=b'BM'+struct.pack('<IHHI',off+len(row),0,0,off)+struct.pack('<IiiHHIIiiII',40,w,h,1,8,0,0,0,0,0,0)
open('bad_palette_index.bmp','wb').write(hdr+b'\x00\x00\x00\x00\xff\xff\xff\x00'+row)
hdr=b'BM'+struct.pack('<IHHI',54+4,0,0,54)+struct.pack('<IiiHHIIiiII',40,w,h,1,8,0,0,0,0,0,0)
open('bad_palette_missing.bmp','wb').write(hdr+bytes([0,0,0,0]))
for name,(w,h) in {'bad_wide.bmp':(65537,1),'bad_huge.bmp':(40000,40000),'bad_negative_width.bmp':(-5,3)}.items():
    hdr=b'BM'+struct.pack('<IHHI',54+16,0,0,54)+struct.pack('<IiiHHIIiiII',40,w,h,1,24,0,0,0,0,0,0)
    open(name,'wb').write(hdr+bytes(16))
EOF
# bad_chunk_length.png was found by the PNG fuzzer and is kept as it is.
cp bmp*.bmp png_*.png jpg_*.jpg bad_* "$here"/
