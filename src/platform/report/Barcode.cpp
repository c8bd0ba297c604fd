#include "platform/report/Barcode.h"

namespace report {

const std::array<const char*, 107>& code128Patterns()
{
    static const std::array<const char*, 107> padroes = {
        "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
        "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
        "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
        "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
        "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
        "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
        "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
        "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
        "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
        "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
        "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
    };
    return padroes;
}

int code128AValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 32 && u <= 95)
        return int(u) - 32;
    if (u < 32)
        return int(u) + 64;
    return -1;
}

std::vector<int> code128ASymbols(const QString& text)
{
    constexpr int kStartA = 103, kStop = 106;
    std::vector<int> simbolos{kStartA};
    long soma = kStartA;
    for (int i = 0; i < text.size(); ++i) {
        const int v = code128AValue(text.at(i));
        if (v < 0)
            return {};
        simbolos.push_back(v);
        soma += long(i + 1) * v;
    }
    simbolos.push_back(int(soma % 103));
    simbolos.push_back(kStop);
    return simbolos;
}

std::vector<int> barcodeModules(Symbology symbology, const QString& text)
{
    std::vector<int> larguras;
    switch (symbology) {
    case Symbology::Code128A:
        for (int s : code128ASymbols(text))
            for (const char* p = code128Patterns()[std::size_t(s)]; *p; ++p)
                larguras.push_back(*p - '0');
        break;
    }
    return larguras;
}

} // namespace report
