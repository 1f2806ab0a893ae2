#pragma once

// Portuguese for the few Qt texts that Qt's Brazilian catalogue lacks: the
// labels of Qt Quick's own file dialog, which imports and exports the lab
// files. Installed beside that catalogue; every other text passes it by.

#include <QTranslator>

class TQtTextGaps : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
