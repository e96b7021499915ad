"""The size report's modules: options, collecting each build (collect, wine,
pictures), comparing (compare), plotting (plot) and the page (page).
report.json, written by collecting, is what the rest reads."""
