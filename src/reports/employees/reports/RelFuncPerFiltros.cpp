#include "reports/employees/reports/RelFuncPerFiltros.h"

namespace reports::employees {

QString ConfiguracaoCampo::andOuUsuario() const
{
    return andOr.trimmed() == QLatin1String("AND") ? QStringLiteral("E") : QStringLiteral("OU");
}

SaidaFiltroCampo filtroDoDialogo(const QString& campo, const QString& tipo, const EntradaFiltroCampo& e)
{
    SaidaFiltroCampo s;
    const QString* edits[] = {&e.iniciadoCom, &e.terminadoCom, &e.contendo, &e.entreFim, &e.menor,
                              &e.maior,       &e.igual,        &e.diferente};
    int criterios = 0;
    for (const QString* t : edits)
        if (!t->isEmpty())
            ++criterios;
    if (e.vazios == EntradaFiltroCampo::Sim)
        ++criterios;
    if (e.vazios == EntradaFiltroCampo::Nao)
        ++criterios;
    if (e.tamanho > 0)
        ++criterios;
    if (criterios >= 2) {
        s.erro = QStringLiteral("Prencha somente um campo");
        return s;
    }
    // "Entre" with only its start filled counts no criterion.
    if (criterios == 0) {
        s.erro = QStringLiteral("Prencha um campo");
        return s;
    }
    s.andOr = e.e ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    if (e.entreIni.isEmpty() != e.entreFim.isEmpty()) {
        s.erro = QStringLiteral("Para usar o filtro \"Entre\" preencha os Início e Fim");
        return s;
    }
    // A quote typed in a value is doubled, so the value stays one literal.
    auto q = [](QString x) { return x.replace(u'\'', QStringLiteral("''")); };
    const QString t = tipo.toUpper();
    if (!e.iniciadoCom.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" LIKE '") + q(e.iniciadoCom) + QStringLiteral("%')");
        s.descricao = QStringLiteral("Iniciado com :") + e.iniciadoCom;
    } else if (!e.terminadoCom.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" LIKE '%") + q(e.terminadoCom) + QStringLiteral("')");
        s.descricao = QStringLiteral("Terminado com :") + e.terminadoCom;
    } else if (!e.contendo.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" LIKE '%") + q(e.contendo) + QStringLiteral("%')");
        s.descricao = QStringLiteral("Contendo :") + e.contendo;
    } else if (!e.entreIni.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" BETWEEN '") + q(e.entreIni) + QStringLiteral("' AND  '")
                   + q(e.entreFim) + QStringLiteral("')");
        s.descricao = QStringLiteral("Entre :") + e.entreIni + QStringLiteral(" e  ") + e.entreFim;
    } else if (!e.menor.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" < '") + q(e.menor) + QStringLiteral("')");
        s.descricao = QStringLiteral("Menor que:") + e.menor;
    } else if (!e.maior.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" > '") + q(e.maior) + QStringLiteral("')");
        s.descricao = QStringLiteral("Maior que:") + e.maior;
    } else if (!e.igual.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" = '") + q(e.igual) + QStringLiteral("')");
        s.descricao = QStringLiteral("Igual a:") + e.igual;
    } else if (!e.diferente.isEmpty()) {
        s.condicao = u'(' + campo + QStringLiteral(" <> '") + q(e.diferente) + QStringLiteral("')");
        s.descricao = QStringLiteral("Diferente de:") + e.diferente;
    } else if (e.vazios == EntradaFiltroCampo::Sim) {
        s.condicao = QStringLiteral("( (") + campo + QStringLiteral(" is NULL) ");
        if (t == QLatin1String("STRING"))
            s.condicao += QStringLiteral(" or (") + campo + QStringLiteral(" = '') ");
        if (t == QLatin1String("CURRENCY"))
            s.condicao += QStringLiteral(" or (") + campo + QStringLiteral(" = 0) ");
        s.condicao += u')';
        s.descricao = QStringLiteral("Vazio: SIM ");
    } else if (e.vazios == EntradaFiltroCampo::Nao) {
        s.condicao = QStringLiteral(" ( not (") + campo + QStringLiteral(" is NULL )");
        if (t == QLatin1String("STRING"))
            s.condicao += QStringLiteral(" and (not (") + campo + QStringLiteral(" = '')) ");
        if (t == QLatin1String("CURRENCY"))
            s.condicao += QStringLiteral(" and (not (") + campo + QStringLiteral(" = 0)) ");
        s.condicao += u')';
        s.descricao = QStringLiteral("Vazio: NÃO ");
    } else if (e.tamanho > 0) {
        s.condicao = QString::number(e.tamanho);
        s.descricao = QStringLiteral("Tamanho: ") + QString::number(e.tamanho);
        s.tamanho = QString::number(e.tamanho);
    }
    return s;
}

void adicionarConfiguracao(QList<ConfiguracaoCampo>& lista, const ConfiguracaoCampo& nova)
{
    const QString sim = QStringLiteral("Vazio: SIM "), nao = QStringLiteral("Vazio: NÃO ");
    const QString oposto = nova.filtroUsuario == nao ? sim : (nova.filtroUsuario == sim ? nao : QString());
    ConfiguracaoCampo linha = nova;
    linha.filtroSql = linha.filtroSql.left(100);
    linha.filtroUsuario = linha.filtroUsuario.left(200);
    if (!oposto.isEmpty())
        for (ConfiguracaoCampo& c : lista)
            if (c.indiceCampo == nova.indiceCampo && c.filtroUsuario == oposto) {
                c = linha;
                return;
            }
    lista << linha;
}

FiltrosCarregados carregarFiltrosCampos(const QList<ConfiguracaoCampo>& lista)
{
    FiltrosCarregados r;
    bool primeiro = true;
    for (const ConfiguracaoCampo& c : lista) {
        if (c.ehTamanho()) {
            const int n = c.filtroSql.trimmed().toInt();
            r.larguras[c.indiceCampo] = 9 * n - (2 * n) / 4;
            continue;
        }
        if (primeiro) {
            r.expressao = QStringLiteral(" ( ") + c.filtroSql;
            primeiro = false;
        } else {
            r.expressao += u' ' + c.andOr + u' ' + c.filtroSql;
        }
    }
    if (!primeiro)
        r.expressao += QStringLiteral(" ) ");
    for (const ConfiguracaoCampo& c : lista)
        r.tamanhos[c.indiceCampo] = c.tamanho;   // the field's last row
    return r;
}

} // namespace reports::employees
