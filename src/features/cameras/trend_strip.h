#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// The small line chart of the stage footer. The application's mini chart
// painter (`paintMiniChart`) lives with the dashboard feature until it moves
// to the content components; this seam draws the same line meanwhile.
void paintTrendLine(QPainter& painter, const QRectF& rect, const QList<double>& values, const QColor& colour);
