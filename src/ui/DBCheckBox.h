#pragma once
// A check box bound to a field. Boolean fields take true/false; other fields
// take the checked and unchecked values ("S" and "N" unless set). A null
// field, or a value that is neither, shows unchecked. A click is written at
// once; while the field cannot be changed the box does not change.

#include "ui/DataSource.h"

#include <QCheckBox>

namespace ui {

class DBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);
    DBCheckBox(const QString& text, DataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void setDataSource(DataSource* source) { m_link.setDataSource(source); }
    void setFieldName(const QString& name) { m_link.setFieldName(name); }
    void setValues(const QString& checked, const QString& unchecked);
    ds::Field* field() const { return m_link.field(); }
    FieldLink& link() { return m_link; }

    // A box left as it showed on a record being edited: when its field is still null, the box's
    // state (unticked: the unchecked value) is written, since that is what the clerk saw and saved.
    void gravarSeNulo();

protected:
    void nextCheckState() override;

private:
    FieldLink m_link;
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};

// Every check box under `raiz` bound to a field of `dataset` writes its state into the field still
// null (DBCheckBox::gravarSeNulo), before the record's required fields are checked and it is posted.
void gravarCaixasNaoMarcadas(const QWidget* raiz, const ds::Dataset& dataset);

} // namespace ui
