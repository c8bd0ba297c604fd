#include "reports/employees/reports/RelFuncionarios.h"

#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"

#include <memory>

namespace reports_employees {

namespace rel_funcionarios_impl {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

// A block of captions and values on one band: each caption bold, its value after it.
struct Bloco
{
    Band& band;
    Font rotulo = Font::arial(7, true);
    Font valor = Font::arial(7);

    void titulo(const QString& texto, double x, double y, double w, double size = 8)
    {
        band.add(Element::label(texto, QRectF(x, y, w, 4)).withFont(Font::arial(size, true)));
    }
    // Caption at x (width wr), the column after it (width wv).
    void par(const QString& texto, const QString& coluna, double x, double y, double wr, double wv)
    {
        band.add(Element::label(texto, QRectF(x, y, wr, 3.6)).withFont(rotulo));
        band.add(Element::column(coluna, QRectF(x + wr, y, wv, 3.6)).withFont(valor));
    }
    void expr(const QString& texto, report::RowFunction f, double x, double y, double wr, double wv)
    {
        band.add(Element::label(texto, QRectF(x, y, wr, 3.6)).withFont(rotulo));
        band.add(Element::expr(std::move(f), QRectF(x + wr, y, wv, 3.6)).withFont(valor));
    }
};

report::RowFunction nomePorId(const QHash<qint64, QString>& nomes, const QString& coluna)
{
    return [nomes, coluna](const report::DataSource& d, int row) -> report::Value {
        const report::Value v = d.value(row, coluna);
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return nomes.value(*i);
        return QString();
    };
}

report::FrameOptions moldura(const QString& titulo)
{
    report::FrameOptions fo;
    fo.title = titulo;
    fo.dateTime = false;
    fo.showOperator = true;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    fo.showCnpjInFooter = false;
    return fo;
}

} // namespace rel_funcionarios_impl

NomesFormacao NomesFormacao::ler(const FuncaoGeral::DbCtx& c)
{
    NomesFormacao n;
    for (auto [tabela, destino] : {std::pair{QStringLiteral("CURSO"), &n.cursos},
                                   std::pair{QStringLiteral("ESPECIALIZACAO"), &n.especializacoes}}) {
        db::Query q(c.tx, QStringLiteral("SELECT ID, NOME FROM ") + tabela);
        q.execute();
        while (q.next())
            destino->insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    return n;
}

db::Query abrirConsulta(db::Transaction& tx, const data::ConsultaSelecao& s)
{
    db::Query q(tx, s.sql);
    for (const auto& [nome, valor] : s.params)
        q.bind(nome, valor);
    q.execute();
    return q;
}

std::function<UMalaDireta::LinhasCSV()> fonteCsv(db::Transaction& tx, const data::ConsultaSelecao& consulta)
{
    return [tx = &tx, consulta] {
        auto q = std::make_shared<db::Query>(abrirConsulta(*tx, consulta));
        UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(*q);
        // The reader keeps the query alive as long as the export reads it.
        linhas.proxima = [q, proxima = std::move(linhas.proxima)](std::vector<report::Value>& linha) {
            return proxima(linha);
        };
        return linhas;
    };
}

report::DataSource linhasSelecao(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e)
{
    return data::cursorRelatorio(abrirConsulta(c.tx, data::selecaoFuncionarios(e)));
}

bool selecaoTemLinhas(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e)
{
    db::Query q = abrirConsulta(c.tx, data::selecaoFuncionarios(e));
    const bool tem = q.next();
    q.close();
    return tem;
}

qint64 contarPessoasSelecao(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e)
{
    db::Query q = abrirConsulta(c.tx, data::totalPessoasSelecao(e));
    const qint64 n = q.next() ? q.value(0).toInt() : 0;
    q.close();
    return n;
}

report::Report definicaoAnalitico(const report::EntityInfo& entidade, const OpcoesAnalitico& o)
{
    using namespace rel_funcionarios_impl;
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(10, 8, 10, 8);
    r.operatorName = o.operador;
    addPageFrame(r, entidade, moldura(QStringLiteral("RELATÓRIO DE FUNCIONÁRIOS - ANALÍTICO")));
    const double w = r.width();
    const double c2 = w * 0.25, c3 = w * 0.5, c4 = w * 0.75;

    report::Group pessoa;
    pessoa.name = QStringLiteral("pessoa");
    pessoa.fields = {QStringLiteral("CD_FUNCIONA")};
    r.groups.append(pessoa);

    Band cab(QStringLiteral("pessoa"), BandKind::GroupHeader, 46, 0);
    {
        Bloco b{cab};
        cab.add(Element::box(QRectF(0, 0.5, w, 5), 0.2, QColor(225, 225, 225)));
        cab.add(Element::column(QStringLiteral("NOME"), QRectF(1, 1, w - 2, 4)).withFont(Font::arial(9, true)));
        b.titulo(QStringLiteral("DADOS PESSOAIS"), 0, 6.5, 60);
        b.expr(QStringLiteral("Filiação:"),
               [](const report::DataSource& d, int row) -> report::Value {
                   return report::formatValue(d.value(row, QStringLiteral("MAE"))) + QStringLiteral(" E ") +
                          report::formatValue(d.value(row, QStringLiteral("PAI")));
               },
               0, 11, 16, w - 16);
        b.par(QStringLiteral("CPF:"), QStringLiteral("CPF"), 0, 15, 8, c2 - 9);
        b.par(QStringLiteral("PIS/PASEP:"), QStringLiteral("PIS_PASEP"), c2, 15, 15, c2 - 16);
        b.par(QStringLiteral("Título de Eleitor:"), QStringLiteral("T_ELEITOR"), c3, 15, 23, c2 - 24);
        b.par(QStringLiteral("Zona:"), QStringLiteral("ZONA_ELEITORAL"), c4, 15, 8, 12);
        b.par(QStringLiteral("Seção:"), QStringLiteral("SECAO_ELEITORAL"), c4 + 22, 15, 9, 12);
        b.par(QStringLiteral("Data de Nascimento:"), QStringLiteral("DATANASC"), 0, 19, 26, c2);
        b.par(QStringLiteral("RG:"), QStringLiteral("RG"), c3 - 20, 19, 6, c2);
        b.par(QStringLiteral("Órgão Emissor:"), QStringLiteral("ORG_EMISSOR"), c4, 19, 20, c2 - 20);
        b.par(QStringLiteral("Rua:"), QStringLiteral("RUA"), 0, 23, 7, c2 + 10);
        b.par(QStringLiteral("Nº:"), QStringLiteral("NRUA"), c2 + 20, 23, 6, 14);
        b.par(QStringLiteral("Complemento:"), QStringLiteral("COMPLEMENTO"), c3, 23, 18, c2 - 18);
        b.par(QStringLiteral("Bairro:"), QStringLiteral("BAIRRO"), c4, 23, 10, c2 - 10);
        b.par(QStringLiteral("Cidade:"), QStringLiteral("NOME_MUNICIPIO"), 0, 27, 10, c2 + 6);
        b.par(QStringLiteral("Estado:"), QStringLiteral("COD_UF"), c2 + 20, 27, 10, 10);
        b.par(QStringLiteral("Telefone 1:"), QStringLiteral("TELEFONE1"), c3, 27, 16, c2 - 16);
        b.par(QStringLiteral("Telefone 2: "), QStringLiteral("TELEFONE2"), c4, 27, 17, c2 - 17);
        b.expr(QStringLiteral("Curso:"), nomePorId(o.formacao.cursos, QStringLiteral("ID_CURSO")), 0, 31, 10, c3 - 12);
        b.expr(QStringLiteral("Especialização:"), nomePorId(o.formacao.especializacoes, QStringLiteral("ID_ESPECIALIZACAO")),
               c3, 31, 21, c3 - 21);
        b.titulo(QStringLiteral("DADOS FUNCIONAIS"), 0, 37, 60);
        cab.add(Element::hline(0, 42, w));
    }
    r.addBand(cab);

    const double altTcm = o.dadosTcm ? 54 : 0;
    Band vinc(QStringLiteral("vinculo"), BandKind::Detail, 19 + altTcm);
    {
        Bloco b{vinc};
        b.titulo(QStringLiteral("Dados do Vínculo(Empresa)"), 0, 0.5, 60, 7.5);
        b.par(QStringLiteral("Matrícula:"), QStringLiteral("MATRICULA"), 0, 5, 14, 18);
        b.par(QStringLiteral("Vínculo:"), QStringLiteral("VNOME"), 34, 5, 12, 46);
        b.par(QStringLiteral("Dta. Admissão:"), QStringLiteral("DAT_ADMISS"), 94, 5, 20, 18);
        b.par(QStringLiteral("C. Horária :"), QStringLiteral("HORAS_TRAB"), 134, 5, 16, 8);
        b.par(QStringLiteral("Turno:"), QStringLiteral("TURNO"), 160, 5, 9, w - 169);
        b.par(QStringLiteral("Órgão:"), QStringLiteral("NORGAO"), 0, 9, 10, c3 - 12);
        b.par(QStringLiteral("Fonte:"), QStringLiteral("NFONTE"), c3, 9, 10, c3 - 10);
        b.par(QStringLiteral("Cargo:"), QStringLiteral("NCARGO"), 0, 13, 10, c3 - 12);
        b.par(QStringLiteral("Setor:"), QStringLiteral("NSETOR"), c3, 13, 10, c3 - 10);
        b.par(QStringLiteral("Depto.:"), QStringLiteral("NDEPTO"), 0, 17 - 0.2, 10, c3 - 12);
        b.par(QStringLiteral("Lotação:"), QStringLiteral("NLOTA"), c3, 17 - 0.2, 12, c3 - 12);
        vinc.height = 21 + altTcm;
        if (o.dadosTcm) {
            const double y0 = 22;
            vinc.add(Element::box(QRectF(0, y0 - 0.5, w, altTcm - 1), 0.2));
            b.titulo(QStringLiteral("Dados do Vínculo (TCM)"), 1, y0, 60, 7.5);
            b.par(QStringLiteral("Forma de Ingresso:"), QStringLiteral("FORMA_INGRESSO"), 1, y0 + 4, 25, c3 - 27);
            b.par(QStringLiteral("Reg. Previdenciário:"), QStringLiteral("REG_PREV"), c3, y0 + 4, 27, c3 - 28);
            b.par(QStringLiteral("Tipo Rel. C/Serv. Público:"), QStringLiteral("TIPO_REL_SERV_PUBLICO"), 1, y0 + 8, 35,
                  c3 - 37);
            b.par(QStringLiteral("Relação Funcional:"), QStringLiteral("RELACAO_FUNCIONAL"), c3, y0 + 8, 25, c3 - 26);
            b.par(QStringLiteral("Data da Posse.:"), QStringLiteral("DATA_POSSE"), 1, y0 + 12, 21, c3 - 23);
            b.par(QStringLiteral("Sit. Funcional:"), QStringLiteral("SITUCAO_FUNCIONAL"), c3, y0 + 12, 21, c3 - 22);
            struct Ato
            {
                const char* titulo;
                const char* numero;
                const char* tipo;
                const char* data;
                const char* publ;
            };
            const Ato atos[] = {
                {"Dados do Expediente de Nomeação", "NUM_EXPED", "TIPO_EXPED_NOMEACAO", "DATA_EXPED", "DATA_EXPED"},
                {"Dados do Amparo de Nomeação", "NUM_AMPARO", "TIPO_AMPARO", "DATA_AMPARO", "DATA_PUBLI_AMPARO"},
                {"Dados do Expediente de Desligamento", "NUM_EXPED_DESLIG", "TIPO_EXPED_DESLIG", "DATA_EXPED_DESLIG",
                 "DATA_PUBLI_DESLIG"},
                {"Dados do Expediente de Reingresso", "NUM_EXPED_RA", "TIPO_EXPED_RA", "DATA_EXPED_RA",
                 "DATA_PUBLI_EXPED_RA"},
                {"Dados do Amparo de Reingresso", "NUM_AMP_RA", "TIPO_AMP_REING", "DATA_AMP_RA", "DATA_PUBLI_RA"},
            };
            double y = y0 + 17;
            int i = 0;
            for (const Ato& a : atos) {
                b.titulo(QString::fromUtf8(a.titulo), 1, y, 80, 7);
                const double yl = y + 3.6;
                b.par(QStringLiteral("Número:"), QString::fromLatin1(a.numero), 1, yl, 12, 22);
                b.par(QStringLiteral("Tipo:"), QString::fromLatin1(a.tipo), 36, yl, 8, 36);
                b.par(QStringLiteral("Data:"), QString::fromLatin1(a.data), 82, yl, 8, 18);
                b.par(QStringLiteral("Dta Public.:"), QString::fromLatin1(a.publ), 110, yl, 16, 18);
                if (i == 2)
                    b.par(QStringLiteral("Tipo Deslig.:"), QStringLiteral("TIPO_DESLIG"), 146, yl, 17, w - 164);
                if (i == 3)
                    b.par(QStringLiteral("Tipo Reing.:"), QStringLiteral("TIPO_REINGRESSO"), 146, yl, 17, w - 164);
                y += 6.4;
                ++i;
            }
        }
    }
    r.addBand(vinc);

    report::Aggregate vinculos;
    vinculos.name = QStringLiteral("TOTAL_VINCULOS");
    vinculos.kind = report::AggregateKind::Count;
    r.aggregates.append(vinculos);

    Band soma(QStringLiteral("summary"), BandKind::Summary, 12);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("Total de Funcionários: "), QRectF(0, 2, 40, 4)).withFont(Font::arial(8, true)));
    soma.add(Element::label(QString::number(o.totalPessoas), QRectF(40, 2, 20, 4), Align::Right)
                 .withFont(Font::arial(8, true))
                 .named(QStringLiteral("totalPessoas")));
    soma.add(Element::label(QStringLiteral("Total de Vínculos: "), QRectF(0, 7, 40, 4)).withFont(Font::arial(8, true)));
    soma.add(Element::sum(QStringLiteral("TOTAL_VINCULOS"), QRectF(40, 7, 20, 4)).withFont(Font::arial(8, true)));
    r.addBand(soma);
    return r;
}

report::Report definicaoSintetico(const report::EntityInfo& entidade, const OpcoesSintetico& o)
{
    using namespace rel_funcionarios_impl;
    report::Report r;
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(10, 8, 10, 8);
    r.operatorName = o.operador;
    addPageFrame(r, entidade, moldura(QStringLiteral(" RELATÓRIO DE FUNCIONÁRIOS - SINTÉTICO")));
    // No page numbers on this report.
    if (report::Element* pagina = r.element(report::kFrameHeader, QStringLiteral("framePage")))
        pagina->visible = false;
    const double w = r.width();
    const Font rotulo = Font::arial(7, true);
    const Font valor = Font::arial(7);

    Band filtros(QStringLiteral("filtros"), BandKind::PageHeader, 14);
    auto linha = [&](const QString& cap, const QString& texto, const QString& todos, double x, double y) {
        filtros.add(Element::label(cap, QRectF(x, y, 14, 3.6)).withFont(rotulo));
        filtros.add(Element::label(texto.isEmpty() ? todos : texto, QRectF(x + 14, y, w / 2 - 16, 3.6)).withFont(valor));
    };
    const QString todos = QStringLiteral("TODOS");
    linha(QStringLiteral("Cargo:"), o.fcargo, todos, 0, 1);
    linha(QStringLiteral("Lotação:"), o.flotacao, QStringLiteral("TODAS"), w / 2, 1);
    linha(QStringLiteral("Fonte:"), o.ffonte, todos, 0, 5);
    linha(QStringLiteral("Setor:"), o.fsetor, todos, w / 2, 5);
    linha(QStringLiteral("Órgão:"), o.forgao, todos, 0, 9);
    linha(QStringLiteral(" Depto.:"), o.fdepto, todos, w / 2, 9);
    r.addBand(filtros);

    const double xNome = 22, xAdm = 100, xCargo = 124;
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 6);
    cab.add(Element::box(QRectF(0, 0.5, w, 5), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("Matrícula"), QRectF(1, 1, 20, 4)).withFont(rotulo));
    cab.add(Element::label(QStringLiteral("Nome"), QRectF(xNome, 1, 70, 4)).withFont(rotulo));
    cab.add(Element::label(QStringLiteral("Admissão"), QRectF(xAdm, 1, 22, 4)).withFont(rotulo));
    cab.add(Element::label(QStringLiteral("Cargo"), QRectF(xCargo, 1, w - xCargo, 4)).withFont(rotulo));
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.2);
    det.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 0.3, 20, 3.6)).withFont(valor));
    det.add(Element::expr(
                [](const report::DataSource& d, int row) -> report::Value {
                    return report::formatValue(d.value(row, QStringLiteral("NOME"))).left(30);
                },
                QRectF(xNome, 0.3, xAdm - xNome - 2, 3.6))
                .withFont(valor));
    det.add(Element::column(QStringLiteral("DAT_ADMISS"), QRectF(xAdm, 0.3, 22, 3.6)).withFont(valor));
    det.add(Element::column(QStringLiteral("NCARGO"), QRectF(xCargo, 0.3, w - xCargo, 3.6)).withFont(valor));
    r.addBand(det);

    report::Aggregate pessoas;
    pessoas.name = QStringLiteral("TOTAL_PESSOAS");
    pessoas.kind = report::AggregateKind::DistinctCount;
    pessoas.field = QStringLiteral("CD_FUNCIONA");
    report::Aggregate vinculos;
    vinculos.name = QStringLiteral("TOTAL_VINCULOS");
    vinculos.kind = report::AggregateKind::Count;
    r.aggregates << pessoas << vinculos;

    Band soma(QStringLiteral("summary"), BandKind::Summary, 12);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(QStringLiteral("Total de Funcionários:"), QRectF(0, 2, 40, 4)).withFont(rotulo));
    soma.add(Element::sum(QStringLiteral("TOTAL_PESSOAS"), QRectF(40, 2, 20, 4)).withFont(rotulo));
    soma.add(Element::label(QStringLiteral("Total de Vínculos:"), QRectF(0, 7, 40, 4)).withFont(rotulo));
    soma.add(Element::sum(QStringLiteral("TOTAL_VINCULOS"), QRectF(40, 7, 20, 4)).withFont(rotulo));
    r.addBand(soma);
    return r;
}

report::Document documentoAnalitico(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e,
                                    bool dadosTcm, const QString& operador, report::PageStorage storage)
{
    OpcoesAnalitico o;
    o.dadosTcm = dadosTcm;
    o.operador = operador;
    o.totalPessoas = contarPessoasSelecao(c, e);
    o.formacao = NomesFormacao::ler(c);
    const report::DataSource linhas = linhasSelecao(c, e);
    return report::layout(definicaoAnalitico(data::entidadeRelatorio(c, true), o), linhas, nullptr, storage);
}

report::Document documentoSintetico(const FuncaoGeral::DbCtx& c, const data::SelecaoFuncionariosEscolhas& e,
                                    const OpcoesSintetico& o, report::PageStorage storage)
{
    const report::DataSource linhas = linhasSelecao(c, e);
    return report::layout(definicaoSintetico(data::entidadeRelatorio(c, true), o), linhas, nullptr, storage);
}

} // namespace reports_employees
