#include "leave/forms/LeaveForms.h"

#include "leave/forms/TFrmAfast.h"
#include "leave/forms/TFrmFerias.h"
#include "leave/forms/TFrmRescisao.h"
#include "leave/forms/TFrmTipoAfast.h"

namespace leave::forms {

using registers::forms::RegisterEnv;
using registers::forms::RegisterFormEntry;

const std::vector<RegisterFormEntry>& leaveFormTable()
{
    static const std::vector<RegisterFormEntry> table = {
        {QStringLiteral("TFrmTipoAfast"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmTipoAfast(std::move(env), parent); }},
        {QStringLiteral("TFrmAfast"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmAfast(std::move(env), parent); }},
        {QStringLiteral("TFrmFerias"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmFerias(std::move(env), parent); }},
        {QStringLiteral("TFrmRescisao"),
         [](RegisterEnv env, QWidget* parent) -> QDialog* { return new TFrmRescisao(std::move(env), parent); }},
    };
    return table;
}

namespace {

std::optional<ui::FormValues> abrirFeriasColetivas(const FeriasColetivasContext& base, QWidget* parent,
                                                   const ui::FormValues& entrada)
{
    std::vector<CandidatoColetivo> candidatos;
    for (const QVariant& v : entrada.value(QStringLiteral("candidatos")).toList()) {
        const QVariantMap m = v.toMap();
        CandidatoColetivo c;
        c.matricula = m.value(QStringLiteral("matricula")).toString();
        c.nome = m.value(QStringLiteral("nome")).toString();
        c.fe = m.value(QStringLiteral("fe")).toString();
        c.cdFunciona = m.value(QStringLiteral("cdFunciona")).toLongLong();
        candidatos.push_back(std::move(c));
    }
    FeriasColetivasContext ctx = base;
    ctx.confirmar = entrada.value(QStringLiteral("confirmar"), true).toBool();
    TFrmFeriasColetivas f(std::move(ctx), std::move(candidatos), entrada.value(QStringLiteral("ano")).toString(),
                          entrada.value(QStringLiteral("mes")).toString(), parent);
    if (f.exec() != QDialog::Accepted || !f.executado())
        return std::nullopt;
    QVariantList escolhidos;
    for (const VinculoEscolhido& e : f.escolhidos())
        escolhidos.push_back(QVariantMap{{QStringLiteral("matricula"), e.matricula},
                                         {QStringLiteral("cargo"), qlonglong(e.cargo)},
                                         {QStringLiteral("cdFunciona"), qlonglong(e.cdFunciona)}});
    return ui::FormValues{{QStringLiteral("escolhidos"), escolhidos}};
}

} // namespace

void registrarFormasPorNome(ui::NamedForms& formas, FeriasColetivasContext base)
{
    formas.registrar(QStringLiteral("TFrmFeriasColetivas"),
                     [base = std::move(base)](QWidget* parent, const ui::FormValues& entrada) {
                         return abrirFeriasColetivas(base, parent, entrada);
                     });
}

} // namespace leave::forms
