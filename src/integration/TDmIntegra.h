#pragma once
// Data module of the accounting integration: its in-memory lists of records
// read and of errors found.

#include "platform/dataset/ClientDataset.h"

#include <QObject>

class TDmIntegra : public QObject
{
    Q_OBJECT

public:
    explicit TDmIntegra(QObject* parent = nullptr) : QObject(parent) {}

    ds::ClientDataset cdsErros, cdsAP, cdsErroAGENTES, cdsIR, cdsCR, cdsFP, cdsAF, cdsErrosIR;
};
