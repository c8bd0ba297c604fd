#pragma once
// How a payslip model is built on another's report: its handlers run the base
// handler first and then change or add; its bands keep the base's elements they
// show, at their own places, and drop the rest.

#include "platform/report/Definition.h"

#include <QStringList>
#include <stdexcept>

namespace payslips::reports {

// `h` becomes: the base handler `h`, then `proprio`.
inline void depoisDe(report::Hook& h, report::Hook proprio)
{
    h = [base = std::move(h), proprio = std::move(proprio)](report::PrintContext& ctx) {
        if (base)
            base(ctx);
        proprio(ctx);
    };
}

// Keeps only the elements of `b` named in `nomes` (unnamed captions go too).
inline void manterElementos(report::Band& b, const QStringList& nomes)
{
    b.elements.removeIf([&nomes](const report::Element& e) { return !nomes.contains(e.name); });
}

// Places the named element of `b` at (left, top) with `width`, in pixels; its height is kept.
inline report::Element& colocar(report::Band& b, const QString& nome, double left, double top, double width)
{
    report::Element* e = b.element(nome);
    if (!e)
        throw std::logic_error("payslip model: no element " + nome.toStdString() + " in band " + b.name.toStdString());
    e->rect = QRectF(report::pxToMm(left), report::pxToMm(top), report::pxToMm(width), e->rect.height());
    return *e;
}

} // namespace payslips::reports
