#include "app/StateMenus.h"

#include <QAction>

namespace app {

namespace {
namespace state_menus_impl {

QStringList p(std::initializer_list<const char*> partes)
{
    QStringList r;
    for (const char* s : partes)
        r << QString::fromUtf8(s);
    return r;
}

std::vector<EntradaDeEstado> montar()
{
    const QStringList ce{QStringLiteral("CE")};
    const QStringList pa{QStringLiteral("PA")};
    const QStringList ma{QStringLiteral("MA")};
    const QStringList rn{QStringLiteral("RN")};
    return {
        {p({"&TCM"}), {}},
        {p({"&Movimentação", "Empréstimos ao servidor"}), ce},
        {p({"&Utilitários", "E&xportação de Dados", "Gerar SIM"}), ce},
        {p({"&Relatórios", "&Outros", "SIM - TCM-CE", "Inconsistências"}), ce},
        {p({"&Utilitários", "E&xportação de Dados", "Banco do Estado do Pará S.A."}), pa},
        {p({"&Utilitários", "E&xportação de Dados", "EContas"}), pa},
        {p({"&Relatórios", "&Outros", "E-Contas"}), pa},
        {p({"&Relatórios", "Folha de Pa&gamento", "Diárias"}), pa},
        {p({"&Relatórios", "Folha de Pa&gamento", "Recolhimento das Contribuições Previdenciárias"}), pa},
        {p({"&Utilitários", "E&xportação de Dados", "Sagres-PB"}), {QStringLiteral("PB")}},
        {p({"&Utilitários", "E&xportação de Dados", "Sagres-PI/PE"}), {QStringLiteral("PE"), QStringLiteral("PI")}},
        {p({"&Utilitários", "E&xportação de Dados", "Gerar Anexo 27"}), rn},
        {p({"&Utilitários", "E&xportação de Dados", "SIAI RN"}), rn},
        {p({"&Relatórios", "&Outros", "Darf"}), {QStringLiteral("CE"), QStringLiteral("RN"), QStringLiteral("MA")}},
        {p({"&Relatórios", "&Outros", "Demonstrativos"}), ma},
        {p({"&Relatórios", "Folha de Pa&gamento", "Demonstrativos N14, N15 e N25"}), ma},
        {p({"&Utilitários", "E&xportação de Dados", "CESMA"}), ma},
    };
}

} // namespace state_menus_impl
} // namespace

const std::vector<EntradaDeEstado>& tabelaMenusDeEstado()
{
    static const std::vector<EntradaDeEstado> tabela = state_menus_impl::montar();
    return tabela;
}

QString normalizarUf(const QString& uf)
{
    return uf.trimmed().toUpper();
}

bool visivelNoEstado(const EntradaDeEstado& entrada, const QString& uf)
{
    const QString n = normalizarUf(uf);
    return !n.isEmpty() && entrada.estados.contains(n);
}

QStringList caminhoSubmenuSim()
{
    return {QStringLiteral("&Relatórios"), QStringLiteral("&Outros"), QStringLiteral("SIM - TCM-CE")};
}

QString legendaSubmenuSim(const QString& uf)
{
    return normalizarUf(uf) == QLatin1String("CE") ? QStringLiteral("SIM - TCM-CE") : QStringLiteral("Liquidações");
}

void aplicarMenusDeEstado(const QString& uf, const std::function<QAction*(const QStringList&)>& acaoEm)
{
    for (const EntradaDeEstado& e : tabelaMenusDeEstado())
        if (QAction* a = acaoEm(e.caminho))
            a->setVisible(visivelNoEstado(e, uf));
    if (QAction* sim = acaoEm(caminhoSubmenuSim()))
        sim->setText(legendaSubmenuSim(uf));
}

} // namespace app
