# SPDX-License-Identifier: MIT
# Draws the learning curve of README.md from the data that
# tools/learning_curve_data writes. gnuplot -e "data='...'; picture='...'"
set terminal svg size 800,480 font "sans,13" background "white"
set output picture
set title "How the network learns the built-in example"
set xlabel "training iteration"
set ylabel "error of the pattern presented"
set logscale y
set format y "10^{%L}"
set xrange [0:1000]
set yrange [1e-5:3]
set key top right
set grid ytics lc rgb "#dddddd"
set arrow from 250, graph 0 to 250, graph 1 nohead lw 1 lc rgb "#bbbbbb"
set label "default Learn command, 250 iterations" at 258, graph 0.93 left
set arrow from 0, 0.01 to 1000, 0.01 nohead lw 1 dashtype (12,4,2,4) lc rgb "#6f6f6f"
set label "0.01: above it, the report names the pattern" at 990, 0.014 right
plot data index 0 with lines lw 2 lc rgb "#d55e00" title "Wolf", \
     data index 1 with lines lw 2 dashtype (10,5) lc rgb "#0072b2" title "Grandma", \
     data index 2 with lines lw 2 dashtype (1,4) lc rgb "#000000" title "Woodcutter"
