#include "rules/item_tables.h"

// Trailing blanks belong to the names.
const char itemKeyNames[itemKeyNameCount][itemKeyNameSize] = {
    "-Empty-",  // 0
    "Cockpit",  // 1
    "Fusion Engine",  // 2
    "Gyro",  // 3
    "Sensors",  // 4
    "Life Support",  // 5
    "Hip",  // 6
    "Upper Leg Actuator",  // 7
    "Lower Leg Actuator",  // 8
    "Foot Actuator",  // 9
    "Shoulder",  // 10
    "Upper Arm Actuator",  // 11
    "Lower Arm Actuator",  // 12
    "Hand Actuator",  // 13
    "Heat Sink",  // 14
    "ISDouble Heat Sink",  // 15
    "ISSmallLaser",  // 16
    "ISSmallPulseLaser",  // 17
    "ISMediumLaser",  // 18
    "ISMediumPulseLaser",  // 19
    "ISLargeLaser",  // 20
    "ISERLargeLaser",  // 21
    "ISLargePulseLaser",  // 22
    "ISPPC",  // 23
    "ISERPPC",  // 24
    "ISAntiMissileSystem",  // 25
    "ISMachine Gun",  // 26
    "ISAC2",  // 27
    "ISAC5",  // 28
    "ISUltraAC5",  // 29
    "ISAC10",  // 30
    "ISLBXAC10",  // 31
    "ISAC20",  // 32
    "ISGaussRifle",  // 33
    "ISLRM5",  // 34
    "ISLRM10",  // 35
    "ISLRM15",  // 36
    "ISLRM20",  // 37
    "ISNarcBeacon",  // 38
    "ISSRM2",  // 39
    "ISStreakSRM2",  // 40
    "ISSRM4",  // 41
    "ISSRM6",  // 42
    "Flammer(Fahrz.) ",  // 43
    "ISFlamer",  // 44
    "ISArtemisIV",  // 45
    "ISBeagleActiveProbe",  // 46
    "ISGuardianECM",  // 47
    "K3-Slave        ",  // 48
    "ISCASE",  // 49
    "ISMASC",  // 50
    "Triple Strength Myomer",  // 51
    "Hatchet",  // 52
    "Sword",  // 53
    "CLERSmallLaser",  // 54
    "CLSmallPulseLaser",  // 55
    "CLERMediumLaser",  // 56
    "CLMediumPulseLaser",  // 57
    "CLERLargeLaser",  // 58
    "CLLargePulseLaser",  // 59
    "CLERPPC",  // 60
    "CLAntiMissileSystem",  // 61
    "CLMG",  // 62
    "CLLBXAC2",  // 63
    "CLUltraAC2",  // 64
    "CLLBXAC5",  // 65
    "CLUltraAC5",  // 66
    "CLLBXAC10",  // 67
    "CLUltraAC10",  // 68
    "CLLBXAC20",  // 69
    "CLUltraAC20",  // 70
    "CLGaussRifle",  // 71
    "CLLRM5",  // 72
    "CLLRM10",  // 73
    "CLLRM15",  // 74
    "CLLRM20",  // 75
    "CLNarcBeacon",  // 76
    "CLSRM2",  // 77
    "CLStreakSRM2",  // 78
    "CLSRM4",  // 79
    "CLStreakSRM4",  // 80
    "CLSRM6",  // 81
    "CLStreakSRM6",  // 82
    "Flammer(Fahrz.) ",  // 83
    "CLFlamer",  // 84
    "CLArtemisIV",  // 85
    "CLBeagleActiveProbe",  // 86
    "CLTargeting Computer",  // 87
    "CLMASC",  // 88
    "CLDouble Heat Sink",  // 89
    "CLHeat Sink",  // 90
    "CLGuardianECM",  // 91
    "CLAntiPersonnelPod",  // 92
    "                ",  // 93
    "                ",  // 94
    "                ",  // 95
    "                ",  // 96
    "                ",  // 97
    "Ferro-Fibrous",  // 98
    "Endo-Steel",  // 99
    "Jump Jet",  // 100
    "", "", "", "", "", "", "", "", "", "",  // 101-110
    "", "", "", "", "", "", "", "", "", "",  // 111-120
    "", "", "", "", "", "", "", "", "", "",  // 121-130
    "", "", "", "", "", "", "", "", "", "",  // 131-140
    "", "", "", "", "", "", "", "", "", "",  // 141-150
    "", "", "", "", "", "", "", "", "", "",  // 151-160
    "", "", "", "", "", "", "", "", "",  // 161-169
    "ISAMS Ammo",  // 170
    "ISMG Ammo (200)",  // 171
    "ISMG Ammo (100)",  // 172
    "ISAC2 Ammo",  // 173
    "ISAC5 Ammo",  // 174
    "ISUltraAC5 Ammo",  // 175
    "ISAC10 Ammo",  // 176
    "ISLBXAC10 CL Ammo",  // 177
    "ISAC20 Ammo",  // 178
    "ISGauss Ammo",  // 179
    "ISLRM5 Ammo",  // 180
    "ISLRM10 Ammo",  // 181
    "ISLRM15 Ammo",  // 182
    "ISLRM20 Ammo",  // 183
    "ISNarc Pods",  // 184
    "ISSRM2 Ammo",  // 185
    "ISStreakSRM2 Ammo",  // 186
    "ISSRM4 Ammo",  // 187
    "ISSRM6 Ammo",  // 188
    "Mun. Flammer ",  // 189
    " -",  // 190
    " -",  // 191
    " -",  // 192
    " -",  // 193
    " -",  // 194
    " -",  // 195
    " -",  // 196
    " -",  // 197
    " -",  // 198
    " -",  // 199
    " -",  // 200
    " -",  // 201
    " -",  // 202
    " -",  // 203
    " -",  // 204
    " -",  // 205
    " -",  // 206
    " -",  // 207
    " -",  // 208
    " -",  // 209
    "CLAMS Ammo",  // 210
    "CLMG Ammo (200)",  // 211
    "CLMG Ammo (100)",  // 212
    "CLLBXAC2 CL Ammo",  // 213
    "CLUltraAC2 Ammo",  // 214
    "CLLBXAC5 CL Ammo",  // 215
    "CLUltraAC5 Ammo",  // 216
    "CLLBXAC10 CL Ammo",  // 217
    "CLUltraAC10 Ammo",  // 218
    "CLLBXAC20 CL Ammo",  // 219
    "CLUltraAC20 Ammo",  // 220
    "CLGauss Ammo",  // 221
    "CLLRM5 Ammo",  // 222
    "CLLRM10 Ammo",  // 223
    "CLLRM15 Ammo",  // 224
    "CLLRM20 Ammo",  // 225
    "CLNarc Pods",  // 226
    "CLSRM2 Ammo",  // 227
    "CLStreakSRM2 Ammo",  // 228
    "CLSRM4 Ammo",  // 229
    "CLStreakSRM4 Ammo",  // 230
    "CLSRM6 Ammo",  // 231
    "CLStreakSRM6 Ammo",  // 232
    "Mun. Flammer ",  // 233
};
