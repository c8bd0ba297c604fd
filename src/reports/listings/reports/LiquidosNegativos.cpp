#include "reports/listings/reports/LiquidosNegativos.h"

#include "data/FigurasFolha.h"

namespace listings::reports {

namespace {
namespace liquidos_impl {

QString pad(const QString& t, int n)
{
    return t.leftJustified(n, u' ', false); // padding never cuts
}

QString regua()
{
    return QString(7, u'-') + u' ' + QString(30, u'-') + u' ' + QString(11, u'-') + u' ';
}

} // namespace liquidos_impl
} // namespace

std::vector<LiquidoNegativo> lerLiquidosNegativos(db::Transaction& tx, const EscolhasFolhaCentral& e)
{
    EscolhasFolhaCentral m = e;
    m.modo = ModoFolhaCentral::Inconsistencia;
    const Consulta c = consultaFolhaCentral(m);
    db::Query q(tx, c.sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    std::vector<LiquidoNegativo> out;
    while (q.next())
        out.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toCurrency()});
    return out;
}

textprint::TextDocument listagemLiquidosNegativos(const std::vector<LiquidoNegativo>& linhas, const QString& cliente)
{
    using namespace liquidos_impl;
    textprint::TextDocument doc;
    doc.title = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA");
    doc.autoNewPage = false;
    const QString sistema = QStringLiteral("SISTEMA    : FOLHA DE PAGAMENTO");
    const QString clienteLinha = QStringLiteral("CLIENTE    : ") + cliente;
    const QString titulo = QStringLiteral("RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA");
    const QString descricao = QStringLiteral("DESCRICAO :FUNCIONARIOS COM VALORES LIQUIDOS NEGATIVOS");
    auto rodape = [&doc] {
        doc.print(0, pad(QStringLiteral("Pag. ") + QString::number(doc.pageNumber()).rightJustified(4, u' '), 90));
    };

    doc.print(0, sistema);
    doc.print(0, clienteLinha);
    doc.print(0, titulo);
    doc.print(0, descricao);
    doc.print(0, pad(QStringLiteral("Matrícula"), 9) + pad(QStringLiteral("Nome"), 30) + pad(QStringLiteral("Líquido"), 12));
    doc.print(0, regua());
    int naPagina = 0;
    int limite = 61;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (naPagina == limite) {
            // The full page closes; the next begins with the continuation heading.
            rodape();
            doc.newPage();
            doc.print(0, sistema);
            doc.print(0, clienteLinha);
            doc.print(0, titulo);
            doc.print(0, QString(90, u'-'));
            doc.print(0, descricao);
            doc.print(0, pad(QStringLiteral("Matrícula"), 9) + pad(QStringLiteral("Nome"), 31)
                             + pad(QStringLiteral("Líquido"), 12));
            doc.print(0, regua());
            naPagina = 0;
            limite = 60;
        }
        const LiquidoNegativo& l = linhas[i];
        doc.print(0, pad(l.matricula, 9) + pad(l.nome, 31) + pad(data::textoTaxa(l.liquido), 12));
        ++naPagina;
    }
    rodape();
    return doc;
}

} // namespace listings::reports
