// The natives that the Java host declares, under their standard JNI names, and JNI_OnLoad.
// Each one is a thin door to HostCallbacks; none keeps the environment or the calling class.
#include <jni.h>

#include "app/ExitSequence.h"
#include "bridge/HostCallbacks.h"
#include "bridge/JniBridge.h"
#include "java/JniHost.h"
#include "scene/Director.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    vt::JniHost::setJavaVM(vm, kHostClassName);
    // Made here, on the loading thread, so a host callback from another thread never races
    // its creation.
    vt::Director::getInstance();
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNI_OnUnload(JavaVM*, void*) {
    // No thread of the library may outlive its code.
    vt::ExitSequence::beforeTeardown();
    vt::JniHost::clearJavaVM();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_AdSDK_adShowedToJni(JNIEnv*, jclass) {
    HostCallbacks::adShowed();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_AdSDK_adClickedToJni(JNIEnv*, jclass) {
    HostCallbacks::adClicked();
}

JNIEXPORT jint JNICALL Java_com_vantrel_game_AdSDK_getLMB(JNIEnv*, jclass) {
    return HostCallbacks::getLMB();
}

JNIEXPORT jint JNICALL Java_com_vantrel_game_AdSDK_getGBM(JNIEnv*, jclass) {
    return HostCallbacks::getGBM();
}

JNIEXPORT jint JNICALL Java_com_vantrel_game_AdSDK_getBBM(JNIEnv*, jclass) {
    return HostCallbacks::getBBM();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_foregroundToJni(JNIEnv*, jclass) {
    HostCallbacks::foreground();
}

JNIEXPORT void JNICALL Java_com_vantrel_game_VantrelActivity_rewardUser(JNIEnv*, jclass) {
    HostCallbacks::rewardUser();
}

}  // extern "C"
