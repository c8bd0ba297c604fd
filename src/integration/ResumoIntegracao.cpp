#include "ResumoIntegracao.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/system/Currency.h"

#include <QHash>

namespace integration {

TipoResumo tipoResumoDoItem(const QString& item)
{
    const int n = item.left(2).toInt();
    return n >= 1 && n <= 4 ? TipoResumo(n) : TipoResumo::Nenhum;
}

void criarCdsRpt(ds::ClientDataset& d)
{
    d.close();
    d.removeDeclaredFields();
    const auto texto = [&](const char* nome, int largura) {
        d.addField(QString::fromLatin1(nome), QString::fromLatin1(nome), ds::FieldKind::Text, largura);
    };
    const auto valor = [&](const char* nome) {
        ds::FieldDef f;
        f.name = QString::fromLatin1(nome);
        f.kind = ds::FieldKind::Numeric;
        f.scale = 2;
        d.addField(f);
    };
    texto("CAMPO_GROUP_1", 20);
    texto("CAMPO_GROUP_2", 20);
    texto("CAMPO_GROUP_3", 20);
    texto("COD_ORGAO", 3);
    texto("COD_SETOR", 3);
    texto("COD_VINCULO", 4);
    texto("DESC_ORGAO", 60);
    texto("DESC_SETOR", 60);
    texto("DESC_VINCULO", 60);
    texto("COD_ITEM", 4);
    texto("DESC_ITEM", 60);
    valor("VLR_ORC");
    valor("VLR_EXTRA");
    valor("VLR_DSP");
    texto("COD_ORGAO_CONTAB", 2);
    texto("COD_UNIDADE", 2);
    texto("TIPOFOLHA", 20);
    texto("COMPETENCIA", 30);
    d.createDataset();
}

void carregarResumo(db::Transaction& tx, const QString& competencia, TipoResumo tipo, ds::ClientDataset& d)
{
    d.emptyDataset();
    if (tipo == TipoResumo::Nenhum)
        return;
    const bool orgao = tipo != TipoResumo::Geral;
    const bool setor = tipo == TipoResumo::PorSetor || tipo == TipoResumo::PorVinculo;
    const bool vinculo = tipo == TipoResumo::PorVinculo;

    QString colunas = QStringLiteral("I540.CDITEMREMU, I440.DEITEMREMU, I540.CLASSIITEM, I440.TPITEMREMU, "
                                     "I540.TPFOPAGAME, I540.DTCOMPFPAG");
    QString juntas = QStringLiteral(" from INTEGRAFOL540 I540 left join INTEGRAFOL440 I440 on I440.CDITEMREMU = "
                                    "I540.CDITEMREMU and I440.EXERCICIO = I540.EXERCICIO");
    QString ordem = QStringLiteral("I540.TPFOPAGAME");
    if (orgao) {
        colunas += QStringLiteral(", I540.CDSECRETA, I460.DELOTACAO");
        juntas += QStringLiteral(" left join INTEGRAFOL460 I460 on I460.CDSECRETA = I540.CDSECRETA "
                                 "and I460.EXERCICIO = I540.EXERCICIO");
        ordem += QStringLiteral(", I540.CDSECRETA");
    }
    if (setor) {
        colunas += QStringLiteral(", I540.CDSETOR, I470.DELOTACAO");
        juntas += QStringLiteral(" left join INTEGRAFOL470 I470 on I470.CDSECRETA = I540.CDSECRETA "
                                 "and I470.CDSETOR = I540.CDSETOR and I470.EXERCICIO = I540.EXERCICIO");
        ordem += QStringLiteral(", I540.CDSETOR");
    }
    if (vinculo) {
        colunas += QStringLiteral(", I540.CDVINCULO, I420.DEVINCULO");
        juntas += QStringLiteral(" left join INTEGRAFOL420 I420 on I420.CDVINCULO = I540.CDVINCULO "
                                 "and I420.EXERCICIO = I540.EXERCICIO");
        ordem += QStringLiteral(", I540.CDVINCULO");
    }
    db::Query q(tx, QStringLiteral("select ") + colunas + QStringLiteral(", sum(I540.VLITEMREMU) VALOR") + juntas
                        + QStringLiteral(" where I540.DTCOMPFPAG = :COMP group by ") + colunas
                        + QStringLiteral(" order by ") + ordem
                        + QStringLiteral(", I440.TPITEMREMU desc, I540.CDITEMREMU"));
    q.bind(QStringLiteral("COMP"), competencia);
    q.execute();

    // Every kind keys on the payroll kind too: an item paid under NO and DA
    // keeps both lines, and an item's classes add into one line.
    QHash<QString, int> linhas;
    const auto txt = [&](int i) { return q.value(i).toString().trimmed(); };
    const auto set = [&](const char* campo, const QString& v) {
        d.fieldByName(QString::fromLatin1(campo)).setAsString(v);
    };
    while (q.next()) {
        const QString item = txt(0), classe = txt(2), tipoItem = txt(3), tipoFolha = txt(4), comp = txt(5);
        QString codOrgao, descOrgao, codSetor, descSetor, codVinculo, descVinculo;
        int c = 6;
        if (orgao) {
            codOrgao = txt(c++);
            descOrgao = txt(c++);
        }
        if (setor) {
            codSetor = txt(c++);
            descSetor = txt(c++);
        }
        if (vinculo) {
            codVinculo = txt(c++);
            descVinculo = txt(c++);
        }
        const sys::Currency valor = q.value(c).toCurrency();
        const QString chave = QStringList{tipoFolha, codOrgao, codSetor, codVinculo, item}.join(u'|');
        const auto it = linhas.constFind(chave);
        if (it == linhas.constEnd()) {
            d.append();
            linhas.insert(chave, d.currentRow());
        } else {
            d.moveTo(*it);
            d.edit();
        }
        if (orgao)
            set("CAMPO_GROUP_1", codOrgao);
        if (setor)
            set("CAMPO_GROUP_2", codSetor);
        if (vinculo)
            set("CAMPO_GROUP_3", codVinculo);
        set("COD_ORGAO", codOrgao);
        set("DESC_ORGAO", descOrgao.left(60));
        set("COD_SETOR", codSetor);
        set("DESC_SETOR", descSetor.left(60));
        set("COD_VINCULO", codVinculo);
        set("DESC_VINCULO", descVinculo.left(60));
        set("COD_ITEM", item);
        set("DESC_ITEM", txt(1).left(60));
        set("TIPOFOLHA", tipoFolha);
        set("COMPETENCIA", comp);
        const char* coluna = tipoItem != QLatin1String("R") ? "VLR_DSP" : classe == QLatin1String("O") ? "VLR_ORC" : "VLR_EXTRA";
        ds::Field& f = d.fieldByName(QString::fromLatin1(coluna));
        f.setValue(f.asCurrency() + valor);
        d.post();
    }
    d.first();
}

} // namespace integration
