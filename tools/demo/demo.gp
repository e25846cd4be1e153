# Draws dir/demo.png from the columns scripts/demo writes: on the left a
# stretch of the demo music, dry and through Morvanta with both settings; on
# the right the output against the input over a few periods of a full-scale
# 1 kHz sine, the transfer curve.
set terminal pngcairo size 1500,600 font "sans,11" linewidth 1.2
set output dir.'/demo.png'

dry = '#808080'
default = '#1f6fb4'
hot = '#d0421b'

set multiplot title "Morvanta, default and hot settings" font "sans,14"

set origin 0, 0
set size 0.62, 0.94
set title "2.0 s to 2.3 s into build/demo/dry.wav"
set xlabel "time (ms)"
set ylabel "sample value"
set yrange [-1.1:1.3]
set grid
set key top center horizontal
plot dir.'/excerpt.dat' using 1:2 with lines lw 2 lc rgb dry title 'dry', \
     ''                 using 1:3 with lines lc rgb default title 'default', \
     ''                 using 1:4 with lines lc rgb hot title 'hot: more drive, deeper LFO, oversampled'

set origin 0.62, 0
set size 0.38, 0.94
set title "Output against input, 1 kHz sine at full scale"
set xlabel "input"
set ylabel "output"
set xrange [-1.1:1.1]
set yrange [-1.2:1.2]
set key bottom right vertical
plot x with lines dashtype 2 lc rgb dry title 'unchanged', \
     dir.'/transfer.dat' using 2:3 with lines lw 2 lc rgb default title 'default', \
     ''                  using 2:4 with lines lw 2 lc rgb hot title 'hot: more drive, deeper LFO, oversampled'

unset multiplot
