#pragma once
// Fakes for the form tests: a message window that records, a Yes/No
// question that answers as told, and a permission gate with given rights.

#include "Printers.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QSet>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <initializer_list>
#include <ostream>

namespace uitest {

struct RecordingSink : data::MessageSink
{
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
    };
    QList<Shown> shown;
    using data::MessageSink::show;
    void show(const QString& title, const QString& text, Icon icon) override { shown.append({title, text, icon}); }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& s : shown)
            out << s.text;
        return out;
    }
};

struct FakeQuestion : ui::IQuestion
{
    bool answer = false;
    QStringList asked;
    QString lastTitle;
    bool askYesNo(const QString& title, const QString& text) override
    {
        lastTitle = title;
        asked << text;
        return answer;
    }
};

// Grants the rights in `granted`; records every ask as "code:right".
struct FakeGate : ui::IPermissionGate
{
    QSet<QString> granted{ui::kRightInsert, ui::kRightEdit, ui::kRightDelete};
    QStringList asks;
    bool checarpermissoes(const QString& codigotab, const QString& tipoacao) override
    {
        asks << codigotab + QLatin1Char(':') + tipoacao;
        return granted.contains(tipoacao);
    }
};

// One notch of the mouse wheel (down when `notches` is negative) over the middle of `w`, delivered as
// the window system delivers it: a spontaneous event that Qt hands on to the widgets around `w`
// when `w` leaves it unaccepted (an event sent by a test alone would stop at `w`).
inline void rodarRoda(QWidget* w, int notches)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent ev(local, w->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    QApplication::instance()->notify(w, &ev);
}

// Bond types numbered from 1 with the given names (the other columns as the schema requires them).
inline void inserirVinculos(db::Transaction& tx, std::initializer_list<const char*> nomes)
{
    int codigo = 1;
    for (const char* nome : nomes)
        tx.execute(QStringLiteral("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                                  "LICITACAO, VINCULO_DIRF) VALUES (:C, :N, 'X', 'S', '10', 'S', 1, 'N', 1)"),
                   {{QStringLiteral("C"), codigo++}, {QStringLiteral("N"), QString::fromUtf8(nome)}});
}

} // namespace uitest
