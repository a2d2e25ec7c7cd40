w = 3 * (Width(BlankClip()) / 4) - 2 % 3
falses = """quoted "text"
on two lines""" + "x"
b = !false
BlankClip(width=w, height=$29, color=$FF8000).Crop(2, 2, \
    -2, -2).LanczosResize(66, 48, taps=64)
return last
