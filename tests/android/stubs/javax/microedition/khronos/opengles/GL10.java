package javax.microedition.khronos.opengles;

/** Stand-in: the type the surface's renderer receives. */
public interface GL10 {}
