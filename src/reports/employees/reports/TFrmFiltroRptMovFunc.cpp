#include "reports/employees/reports/TFrmFiltroRptMovFunc.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include <array>
#include <memory>

namespace reports_employees {

data::ConsultaSelecao consultaMovFunc(const data::FiltroBaseEscolhas& e)
{
    data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Folha, false);
    const data::CondicaoFiltro banco = data::filtroBanco(e);
    if (!banco.isEmpty()) {
        c.sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = F.MATRICULA") +
                 banco.sql + QStringLiteral(")");
        c.params.insert(c.params.end(), banco.params.begin(), banco.params.end());
    }
    return {QStringLiteral("SELECT F.MATRICULA, FUNC.NOME, F.VINCULO AS CD_VINCULO, V.NOME AS VINCULO, F.CD_DEPTO, "
                           "D.NOME AS DEPARTAMENTO, F.CD_SETOR, S.NOME AS SETOR, F.CD_ORGAO, O.NOME AS ORGAO, F.CD_LOTA, "
                           "L.NOME AS LOTACAO, F.CD_FONTE, FON.NOME AS FONTE, F.CD_CARGO, CAR.NOME AS CARGOS, F.MES_REF, "
                           "F.ANO_REF, F.TIPOFOLHA "
                           "FROM FOLHA F, FUNCIONARIO FUNC, VINCULOS V, DEPARTAMENTO D, SETOR S, ORGAO O, LOTACAO L, "
                           "FONTE FON, CARGOS CAR "
                           "WHERE F.CD_FUNCIONA = FUNC.MATRICULA AND V.CODIGO = F.VINCULO AND D.CODIGO = F.CD_DEPTO "
                           "AND S.CODIGO = F.CD_SETOR AND O.CODIGO = F.CD_ORGAO AND L.CODIGO = F.CD_LOTA "
                           "AND FON.CODIGO = F.CD_FONTE AND CAR.CODIGO = F.CD_CARGO") +
                c.sql +
                QStringLiteral(" GROUP BY F.MATRICULA, FUNC.NOME, F.VINCULO, V.NOME, F.CD_DEPTO, D.NOME, F.CD_SETOR, "
                               "S.NOME, F.CD_ORGAO, O.NOME, F.CD_LOTA, L.NOME, F.CD_FONTE, FON.NOME, F.CD_CARGO, "
                               "CAR.NOME, F.MES_REF, F.ANO_REF, F.TIPOFOLHA "
                               "ORDER BY FUNC.NOME, F.MATRICULA, F.ANO_REF, F.MES_REF, F.TIPOFOLHA"),
            c.params};
}

report::DataSource movimentosMovFunc(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e)
{
    auto q = std::make_shared<db::Query>(abrirConsulta(c.tx, consultaMovFunc(e)));
    const QStringList colunas = data::colunasRelatorio(*q);
    // The placement compared, in this order: position, bond type, source, sector, organ, posting, department.
    std::array<int, 7> codigos{};
    const char* nomes[] = {"CD_CARGO", "CD_VINCULO", "CD_FONTE", "CD_SETOR", "CD_ORGAO", "CD_LOTA", "CD_DEPTO"};
    for (std::size_t i = 0; i < codigos.size(); ++i)
        codigos[i] = int(colunas.indexOf(QString::fromLatin1(nomes[i])));
    const int posMatricula = int(colunas.indexOf(QStringLiteral("MATRICULA")));
    struct Lembrado
    {
        bool algum = false;
        QString matricula;
        std::array<QString, 7> codigos;
    };
    auto lembrado = std::make_shared<Lembrado>();
    return report::DataSource::cursor(colunas, [q, codigos, posMatricula, lembrado](std::vector<report::Value>& linha) {
        while (q->next()) {
            linha = data::linhaRelatorio(*q);
            const QString matricula = report::keyText(linha[std::size_t(posMatricula)]);
            std::array<QString, 7> atuais;
            for (std::size_t i = 0; i < atuais.size(); ++i)
                atuais[i] = report::keyText(linha[std::size_t(codigos[i])]);
            if (lembrado->algum && matricula == lembrado->matricula && atuais == lembrado->codigos)
                continue;
            lembrado->algum = true;
            lembrado->matricula = matricula;
            lembrado->codigos = atuais;
            return true;
        }
        q->close();
        return false;
    });
}

report::Report definicaoMovFunc(const report::EntityInfo& entidade, const QString& operador)
{
    using report::Band;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(10, 8, 10, 8);
    r.operatorName = operador;
    report::FrameOptions fo;
    fo.title = QStringLiteral("MOVIMENTAÇÕES DE FUNCIONÁRIOS");
    fo.titleCaption = QStringLiteral("RELATÓRIO:");
    fo.showOperator = true;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    report::Group vinculo;
    vinculo.name = QStringLiteral("vinculo");
    vinculo.fields = {QStringLiteral("MATRICULA")};
    r.groups.append(vinculo);
    Band cab(QStringLiteral("vinculo"), BandKind::GroupHeader, 11, 0);
    cab.add(Element::box(QRectF(0, 0.5, w, 10), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("Matrícula"), QRectF(1, 1, 25, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Nome"), QRectF(30, 1, 100, 4)).withFont(titulo));
    cab.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 5.5, 25, 4)).withFont(corpo));
    cab.add(Element::column(QStringLiteral("NOME"), QRectF(30, 5.5, w - 31, 4)).withFont(corpo));
    r.addBand(cab);

    Band det(QStringLiteral("movimento"), BandKind::Detail, 27);
    det.add(Element::label(QStringLiteral("Competência"), QRectF(2, 1, 22, 4)).withFont(titulo));
    det.add(Element::expr(
                [](const report::DataSource& d, int row) -> report::Value {
                    return FuncaoGeral::Comp_Extenso(report::keyText(d.value(row, QStringLiteral("ANO_REF"))) +
                                                     report::keyText(d.value(row, QStringLiteral("MES_REF"))));
                },
                QRectF(24, 1, 60, 4))
                .withFont(corpo));
    det.add(Element::label(QStringLiteral("Tipo de Folha:"), QRectF(90, 1, 24, 4)).withFont(titulo));
    det.add(Element::column(QStringLiteral("TIPOFOLHA"), QRectF(114, 1, 10, 4)).withFont(corpo));
    struct Linha
    {
        const char* rotulo;
        const char* codigo;
        const char* nome;
    };
    const Linha linhas[] = {{"Vínculo:", "CD_VINCULO", "VINCULO"}, {"Fonte..:", "CD_FONTE", "FONTE"},
                            {"Setor..:", "CD_SETOR", "SETOR"},     {"Cargo..:", "CD_CARGO", "CARGOS"},
                            {"Órgão..:", "CD_ORGAO", "ORGAO"},     {"Lotação:", "CD_LOTA", "LOTACAO"},
                            {"Depto..:", "CD_DEPTO", "DEPARTAMENTO"}};
    double y = 5.5;
    int i = 0;
    for (const Linha& l : linhas) {
        const double x = (i % 2) ? w / 2 : 2;
        det.add(Element::label(QString::fromUtf8(l.rotulo), QRectF(x, y, 15, 4)).withFont(titulo));
        det.add(Element::column(QString::fromLatin1(l.codigo), QRectF(x + 15, y, 10, 4)).withFont(corpo));
        det.add(Element::column(QString::fromLatin1(l.nome), QRectF(x + 26, y, w / 2 - 30, 4)).withFont(corpo));
        if (i % 2)
            y += 4.5;
        ++i;
    }
    det.add(Element::hline(0, 26.5, w, 0.1));
    r.addBand(det);
    return r;
}

report::Document documentoMovFunc(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                  const QString& operador, report::PageStorage storage)
{
    const report::DataSource linhas = movimentosMovFunc(c, e);
    return report::layout(definicaoMovFunc(data::entidadeRelatorio(c, true), operador), linhas, nullptr, storage);
}

TFrmFiltroRptMovFunc::TFrmFiltroRptMovFunc(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptMovFunc"));
    setWindowTitle(QStringLiteral("Relatório de movimentações de funcionários"));
    // Every competence is read: no competence to choose.
    if (auto* comp = qobject_cast<QGroupBox*>(EAno->parentWidget()))
        comp->hide();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

void TFrmFiltroRptMovFunc::BTNOKClick()
{
    data::FiltroBaseEscolhas e = escolhas();
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    try {
        (void)consultaMovFunc(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    mostrarDocumento(documentoMovFunc(db(), e, operador, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
