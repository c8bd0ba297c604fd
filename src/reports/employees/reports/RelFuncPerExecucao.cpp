#include "reports/employees/reports/RelFuncPerExecucao.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/FilterExpression.h"

#include <QHash>

namespace reports::employees {

namespace execucao_rfp {

// Firebird's column type codes.
enum : int {
    kVarying = 448, kText = 452, kDouble = 480, kFloat = 482, kLong = 496, kShort = 500, kTimestamp = 510,
    kBlob = 520, kDFloat = 530, kTime = 560, kDate = 570, kInt64 = 580, kBoolean = 32764
};

std::optional<ds::FieldKind> kindOf(const db::Column& c)
{
    switch (c.type) {
    case kVarying:
    case kText:
        return ds::FieldKind::Text;
    case kShort:
    case kLong:
    case kInt64:
        return c.scale < 0 ? ds::FieldKind::Numeric : ds::FieldKind::Integer;
    case kDouble:
    case kFloat:
    case kDFloat:
        return ds::FieldKind::Float;
    case kDate:
        return ds::FieldKind::Date;
    case kTimestamp:
        return ds::FieldKind::Timestamp;
    case kTime:
        return ds::FieldKind::Time;
    default:
        return std::nullopt;
    }
}

} // namespace execucao_rfp
using namespace execucao_rfp;

sys::Currency valorEvento(const QString& tipoProv, sys::Currency pro, sys::Currency dsp)
{
    return tipoProv.trimmed() == QLatin1String("P") ? pro : dsp;
}

ResultadoRelFuncPer executarRelFuncPer(db::Transaction& tx, const ExecucaoRelFuncPer& e)
{
    ResultadoRelFuncPer r;
    r.filtros = carregarFiltrosCampos(e.configuracoes);
    r.expressao = e.filtrarPorSql ? e.filtroDigitado : r.filtros.expressao;
    ds::FilterExpression filtro;
    try {
        filtro = ds::FilterExpression::parse(r.expressao);
    } catch (const ds::FilterError& err) {
        r.mensagem = QStringLiteral("Erro no filtro, posição %1: %2.").arg(err.position()).arg(err.message());
        return r;
    }
    QList<CampoCatalogo> eventos;
    bool temMatricula = false;
    for (const CampoCatalogo& c : e.escolhidos) {
        if (c.evento())
            eventos << c;
        else if (c.campo == QLatin1String("MATRICULA"))
            temMatricula = true;
    }
    // The event columns need each row's registration and the competence; both
    // are known before the statement runs.
    if (!eventos.isEmpty() && !temMatricula) {
        r.mensagem = kMsgMatricula;
        return r;
    }
    if (!eventos.isEmpty() && !e.selecao.comCompetencia()) {
        r.mensagem = kMsgCompetencia;
        return r;
    }

    r.consulta = montarConsulta(e.selecao, e.escolhidos);
    db::Query q(tx, r.consulta.sql);
    for (const auto& p : r.consulta.params)
        q.bind(p.first, p.second);
    q.execute();

    // The report dataset's fields: the statement's columns, then the events.
    auto dados = std::make_unique<CdsRelatorio>();
    dados->setObjectName(QStringLiteral("cdsRelatorio"));
    QHash<QString, const CampoCatalogo*> porCampo;
    const CampoCatalogo* ultimoEscolhido = nullptr;
    for (const CampoCatalogo& c : e.escolhidos)
        porCampo.insert(c.campo.toUpper(), &c);
    auto tamanhoDe = [&](const CampoCatalogo& c) {
        const int t = r.filtros.tamanhos.value(c.indice, 0);
        return t != 0 ? t : c.tamanho;
    };
    for (const CampoCatalogo& c : e.escolhidos)
        if (!c.evento())
            ultimoEscolhido = &c;
    struct Coluna
    {
        int origem;
        ds::FieldKind kind;
        int tamanho;
    };
    std::vector<Coluna> colunas;
    QStringList nomes;
    const auto& cols = q.columns();
    for (int i = 0; i < int(cols.size()); ++i) {
        const auto kind = kindOf(cols[std::size_t(i)]);
        if (!kind || nomes.contains(cols[std::size_t(i)].name))
            continue;
        int tamanho = 0;
        if (*kind == ds::FieldKind::Text) {
            const CampoCatalogo* c = porCampo.value(cols[std::size_t(i)].name);
            if (!c)
                c = ultimoEscolhido;
            tamanho = c ? tamanhoDe(*c) : 255;
            if (tamanho <= 0)
                tamanho = 1;
        }
        ds::FieldDef def;
        def.name = cols[std::size_t(i)].name;
        def.kind = *kind;
        def.size = tamanho;
        if (*kind == ds::FieldKind::Numeric)
            def.scale = -cols[std::size_t(i)].scale;
        dados->addField(def);
        nomes << def.name;
        colunas.push_back({i, *kind, tamanho});
    }
    QList<int> posEvento;
    for (const CampoCatalogo& c : eventos) {
        if (nomes.contains(c.campo))
            continue;
        ds::FieldDef def;
        def.name = c.campo;
        def.label = c.display;
        def.kind = ds::FieldKind::Numeric;
        def.scale = 2;
        dados->addField(def);
        nomes << c.campo;
        posEvento << int(nomes.size()) - 1;
    }
    dados->createDataset();

    // The event values: one read of the competence's pay rows of those events.
    QHash<QString, QHash<QString, sys::Currency>> valores;   // MATRICULA -> EVE code -> value
    if (!eventos.isEmpty()) {
        QStringList marcas;
        FuncaoGeral::SqlParams ps{{QStringLiteral("MES"), e.selecao.mes},
                                  {QStringLiteral("ANO"), e.selecao.ano},
                                  {QStringLiteral("TIPO"), e.selecao.tipoFolha}};
        for (const CampoCatalogo& c : eventos) {
            const QString nome = QStringLiteral("E%1").arg(marcas.size());
            marcas << u':' + nome;
            ps.emplace_back(nome, FuncaoGeral::ParamInteiro(c.codigoEvento()));
        }
        db::Query ev(tx, QStringLiteral("SELECT MATRICULA, CD_PROVENTO, TIPOPROV, COALESCE(SUM(VL_TOTAL_PRO),0), "
                                        "COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA WHERE MES_REF = :MES AND "
                                        "ANO_REF = :ANO AND TIPOFOLHA = :TIPO AND CD_PROVENTO IN (%1) "
                                        "GROUP BY MATRICULA, CD_PROVENTO, TIPOPROV")
                                 .arg(marcas.join(u',')));
        for (const auto& p : ps)
            ev.bind(p.first, p.second);
        ev.execute();
        ++r.leiturasEventos;
        // The per-bond read took the first group by TIPOPROV: the smallest kind.
        QHash<QString, QString> tipoUsado;
        while (ev.next()) {
            const QString mat = ev.value(0).toString().trimmed();
            const QString cod = QStringLiteral("EVE") + QString::number(ev.value(1).toInt());
            const QString tipo = ev.value(2).toString();
            const QString chave = mat + u'|' + cod;
            auto it = tipoUsado.find(chave);
            if (it != tipoUsado.end() && it.value() <= tipo)
                continue;
            tipoUsado.insert(chave, tipo);
            valores[mat][cod] = valorEvento(tipo, ev.value(3).toCurrency(), ev.value(4).toCurrency());
        }
    }

    // The rows, copied and filtered.
    try {
        filtro.checkFields(*dados);
    } catch (const ds::FilterError& err) {
        r.mensagem = QStringLiteral("Erro no filtro, posição %1: %2.").arg(err.position()).arg(err.message());
        return r;
    }
    const int colMatricula = q.columnIndex(QStringLiteral("MATRICULA"));
    std::vector<ds::Dataset::Record> linhas;
    ds::Dataset::Record rec(std::size_t(dados->fieldCount()));
    QHash<QString, int> posicao;
    for (int i = 0; i < dados->fieldCount(); ++i)
        posicao.insert(dados->field(i).name(), i);
    auto resolver = [&](const QString& nome) -> std::optional<ds::FilterOperand> {
        const auto it = posicao.constFind(nome);
        if (it == posicao.constEnd())
            return std::nullopt;
        return ds::FilterOperand{dados->field(it.value()).kind(), rec[std::size_t(it.value())]};
    };
    while (q.next()) {
        ++r.linhasLidas;
        for (std::size_t k = 0; k < colunas.size(); ++k) {
            db::Value v = q.value(colunas[k].origem);
            if (colunas[k].kind == ds::FieldKind::Text && !v.isNull()) {
                const QString t = v.toString();
                if (t.size() > colunas[k].tamanho)
                    v = t.left(colunas[k].tamanho);
            }
            rec[k] = std::move(v);
        }
        if (!posEvento.isEmpty()) {
            const QString mat = colMatricula >= 0 ? q.value(colMatricula).toString().trimmed() : QString();
            const auto deBond = valores.constFind(mat);
            for (int idx : posEvento) {
                const QString nome = dados->field(idx).name();
                sys::Currency v;
                if (deBond != valores.constEnd())
                    v = deBond->value(nome);
                rec[std::size_t(idx)] = v;
            }
        }
        if (filtro.matches(resolver))
            linhas.push_back(rec);
        if (e.progresso && r.linhasLidas % 500 == 0 && !e.progresso(r.linhasLidas, 0)) {
            r.cancelado = true;
            return r;
        }
    }
    if (r.linhasLidas == 0) {
        r.mensagem = kMsgSemRegistros;
        return r;
    }
    dados->replaceRows(std::move(linhas));
    r.dados = std::move(dados);
    return r;
}

QList<data::reports::ColunaRptPer> colunasRelatorio(const QList<CampoCatalogo>& escolhidos,
                                                    const FiltrosCarregados& filtros)
{
    QList<data::reports::ColunaRptPer> out;
    for (const CampoCatalogo& c : escolhidos)
        out << data::reports::ColunaRptPer{c.campo, c.display, filtros.larguras.value(c.indice, c.tamanho),
                                           c.tipo == QLatin1String("CURRENCY")};
    return out;
}

report::DataSource linhasRelatorio(const ds::Dataset& dados)
{
    report::DataSource out(dados.fieldNames());
    const int n = dados.fieldCount();
    for (int row = 0; row < dados.recordCount(); ++row) {
        std::vector<report::Value> linha;
        linha.reserve(std::size_t(n));
        for (int f = 0; f < n; ++f)
            linha.push_back(data::valorRelatorio(dados.valueAt(row, f)));
        out.appendRow(std::move(linha));
    }
    return out;
}

} // namespace reports::employees
