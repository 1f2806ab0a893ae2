import QtQuick
import QtQuick.Shapes
import Zentrik

// A pie of the tilt indicator: a wedge from the centre of its cell between
// two angles (degrees, clockwise from three o'clock), darker while the car
// leans its way.
Shape {
    id: pie
    required property TCarDriving driving
    required property int direction // the tilt it stands for
    property real startAngle
    property real endAngle
    readonly property color fill: driving.tilt === direction ? Theme.tiltLeanColor : Theme.tiltColor

    antialiasing: true

    ShapePath {
        fillColor: pie.fill
        strokeColor: "transparent"
        startX: pie.width / 2
        startY: pie.height / 2
        PathAngleArc {
            centerX: pie.width / 2
            centerY: pie.height / 2
            radiusX: Math.min(pie.width, pie.height) / 2
            radiusY: radiusX
            startAngle: Math.min(pie.startAngle, pie.endAngle)
            sweepAngle: Math.abs(pie.endAngle - pie.startAngle)
        }
        PathLine { x: pie.width / 2; y: pie.height / 2 }
    }
}
