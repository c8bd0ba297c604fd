#pragma once
// Data module of the SAGRES-PI/PE export: the export's datasets, on the main
// transaction, filled by the export itself.

#include <QObject>

class TDMSAGRESPI : public QObject
{
    Q_OBJECT

public:
    explicit TDMSAGRESPI(QObject* parent = nullptr) : QObject(parent) {}
};
