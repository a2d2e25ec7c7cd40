w = 3 * (Width(BlankClip()) / 4) - 2 % 3
s = """quoted "text"
on two lines""" + "x"
b = !false
BlankClip(width=w, height=$30, color=$FF8000).Crop(2, 2, \
    -2, -2).LanczosResize(64, 48, taps=4)
return last
