file = "C:\films\clip.avi"
BlankClip(width=640, height=480, fps=23.976)
frate = Framerate()
BlankClip(fps=frate, pixel_type="YV12")
Crop(0, 60, -0, -60)
LanczosResize(632, 482)
ConvertToRGB()
AddBorders(0,60,0,60)
