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
set arrow from 250, graph 0 to 250, graph 1 nohead dashtype 2 lc rgb "#555555"
set label "default Learn command, 250 iterations" at 258, graph 0.93 left
set arrow from 0, 0.01 to 1000, 0.01 nohead dashtype 3 lc rgb "#999999"
set label "0.01: above it, the report names the pattern" at 990, 0.014 right
plot data index 0 with lines lw 2 lc rgb "#c0392b" title "Wolf", \
     data index 1 with lines lw 2 lc rgb "#2e86c1" title "Grandma", \
     data index 2 with lines lw 2 lc rgb "#27ae60" title "Woodcutter"
